/*
 * Tests the Objective-C runtime that Core Foundation objects are sent messages through. It covers
 * selector and class lookup by name, the Cocoa class names that Core Foundation objects report,
 * typed sends through objc_msgSend<T>, nil receivers, exceptions and autorelease pools. Every test
 * runs in the Runtime fixture and uses the ObjCTest helpers Sel, Str, Text and RaisedName. Objects
 * from a Core Foundation Create call go straight to objc_autorelease, so the test holds no
 * reference of its own. An exception returned by objc_exception_try belongs to the caller and is
 * released at the end of its test.
 */
#include <stdexcept>

#include "ObjCTestSupport.h"
#include "platform/corefoundation/CoreFoundation.h"

namespace {

using namespace objc_test;

class Runtime : public ObjCTest {};

// Selectors are looked up by name: equal names give the same selector, and names that differ by a
// single character give different ones. A null class name gives Nil rather than raising.
TEST_F(Runtime, SelectorsAndClassesAreFoundByName) {
    EXPECT_EQ(Sel("types"), Sel("types"));
    EXPECT_NE(Sel("types"), Sel("type"));
    EXPECT_EQ(NSSelectorFromString((CFStringRef) Str("setString:forType:")),
              Sel("setString:forType:"));
    EXPECT_STREQ(sel_getName(Sel("name")), "name");

    const Class pasteboard = NSClassFromString((CFStringRef) Str("NSPasteboard"));
    ASSERT_NE(pasteboard, Nil);
    EXPECT_EQ(pasteboard, objc_getClass("NSPasteboard"));
    EXPECT_EQ(class_getSuperclass(pasteboard), objc_getClass("NSObject"));
    EXPECT_EQ(objc_getClass("NSNoSuchClass"), Nil);
    EXPECT_EQ(NSClassFromString(nullptr), Nil);
}

// Arrays, data and strings report their Cocoa class name, while a CFNumber reports NSObject here.
// Each Create result is autoreleased, so the test never releases it itself.
TEST_F(Runtime, CoreFoundationObjectsAreTheirCocoaClasses) {
    const id string = Str("text");
    const id array =
        objc_autorelease((id) CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
    const id data = objc_autorelease((id) CFDataCreate(nullptr, nullptr, 0));
    const int seven = 7;
    const id number = objc_autorelease((id) CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven));
    EXPECT_STREQ(class_getName(object_getClass(string)), "NSString");
    EXPECT_STREQ(class_getName(object_getClass(array)), "NSArray");
    EXPECT_STREQ(class_getName(object_getClass(data)), "NSData");
    EXPECT_STREQ(class_getName(object_getClass(number)), "NSObject");
    // What a message gives back is a Core Foundation object as well.
    EXPECT_EQ(Text(objc_msgSend(string, Sel("description"))), "text");
    EXPECT_EQ(objc_msgSend<NSUInteger>(array, Sel("count")), 0u);
}

// A nil receiver gives the zero of whatever return type is asked for (null, 0 or NO). This holds
// even for a selector no class has, which is why the last send is expected not to raise.
TEST_F(Runtime, MessagesToNilAnswerNothing) {
    EXPECT_EQ(objc_msgSend(nullptr, Sel("description")), nullptr);
    EXPECT_EQ(objc_msgSend<NSInteger>(nullptr, Sel("changeCount")), 0);
    EXPECT_EQ(objc_msgSend<BOOL>(nullptr, Sel("setString:forType:"), Str("x"), Str("t")), NO);
    objc_msgSend<void>(nullptr, Sel("noSuchMessage"));
}

// The object comes from +alloc and -init, so it starts with a retain count of 1. The retain and
// release pair takes the count 1 → 2 → 1, and the closing objc_release balances the alloc.
TEST_F(Runtime, ObjectsAndClassesAnswerTheRootMessages) {
    const Class root = objc_getClass("NSObject");
    const id object = objc_msgSend(objc_msgSend((id) root, Sel("alloc")), Sel("init"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(objc_msgSend<Class>(object, Sel("class")), root);
    EXPECT_EQ(objc_msgSend<Class>((id) root, Sel("class")), root);
    EXPECT_EQ(objc_msgSend<NSUInteger>(object, Sel("retainCount")), 1u);
    EXPECT_EQ(objc_msgSend(object, Sel("retain")), object);
    EXPECT_EQ(objc_msgSend<NSUInteger>(object, Sel("retainCount")), 2u);
    objc_msgSend<void>(object, Sel("release"));
    EXPECT_EQ(objc_msgSend<NSUInteger>(object, Sel("retainCount")), 1u);

    EXPECT_TRUE(objc_msgSend<BOOL>(object, Sel("respondsToSelector:"), Sel("description")));
    // A plain NSObject instance does not answer a pasteboard selector, so respondsToSelector:
    // checks the receiver's own class and does not search the whole runtime.
    EXPECT_FALSE(objc_msgSend<BOOL>(object, Sel("respondsToSelector:"), Sel("types")));
    // A class answers its class methods and the root's instance methods.
    const id pasteboard = (id) objc_getClass("NSPasteboard");
    EXPECT_TRUE(
        objc_msgSend<BOOL>(pasteboard, Sel("respondsToSelector:"), Sel("pasteboardWithName:")));
    EXPECT_EQ(Text(objc_msgSend(pasteboard, Sel("description"))), "NSPasteboard");
    objc_release(object);
}

TEST_F(Runtime, WrongMessagesRaiseInvalidArgument) {
    const id string = Str("text");
    // RaisedName gives the name of the exception the lambda raised; for the last send, which
    // raises nothing, it gives the empty string.
    EXPECT_EQ(RaisedName([&] { objc_msgSend(string, Sel("noSuchMessage")); }),
              "NSInvalidArgumentException");
    // The types a message is sent with must be those of the method.
    EXPECT_EQ(RaisedName([&] { objc_msgSend<int>(string, Sel("description")); }),
              "NSInvalidArgumentException");
    // Strings are made by Core Foundation, not by +alloc.
    EXPECT_EQ(RaisedName([&] { objc_msgSend((id) objc_getClass("NSString"), Sel("alloc")); }),
              "NSInvalidArgumentException");
    EXPECT_EQ(RaisedName([&] { objc_msgSend(string, Sel("description")); }), "");

    // objc_exception_try hands back the caught exception itself, and the caller must release it.
    // Its reason ends in the receiver's hex address, which varies, so only the prefix is compared.
    const id exception = objc_exception_try([&] { objc_msgSend(string, Sel("noSuchMessage")); });
    EXPECT_TRUE(
        Text(objc_msgSend(exception, Sel("reason")))
            .starts_with("-[NSString noSuchMessage]: unrecognized selector sent to instance 0x"));
    objc_release(exception);
}

TEST_F(Runtime, GuardCatchesRaisedExceptionsOnly) {
    const id made =
        objc_msgSend((id) objc_getClass("NSException"), Sel("exceptionWithName:reason:userInfo:"),
                     Str("MyException"), Str("because"), (id) nullptr);
    // The exception caught is the very object that was raised, and its description is the reason
    // it was made with.
    const id caught = objc_exception_try([&] { objc_msgSend<void>(made, Sel("raise")); });
    EXPECT_EQ(caught, made);
    EXPECT_EQ(Text(objc_msgSend(caught, Sel("description"))), "because");
    objc_release(caught);

    // A C++ exception is not caught and converted: it passes through objc_exception_try unchanged.
    EXPECT_THROW(objc_exception_try([] { throw std::runtime_error("C++"); }), std::runtime_error);
}

TEST_F(Runtime, ArraysHandOutTheirElementsInOrder) {
    const void* values[] = {Str("a"), Str("b"), Str("c")};
    const id array =
        objc_autorelease((id) CFArrayCreate(nullptr, values, 3, &kCFTypeArrayCallBacks));
    id slots[3] = {};
    // The range (1, 2) copies elements 1 and 2 into slots[0] and slots[1]. slots[2] is never
    // written and so stays null.
    objc_msgSend<void>(array, Sel("getObjects:range:"), slots, NSMakeRange(1, 2));
    EXPECT_EQ(slots[0], values[1]);
    EXPECT_EQ(slots[1], values[2]);
    EXPECT_EQ(slots[2], nullptr);
    // The range (2, 2) would end at index 4, past the count of 3, so the send raises
    // NSRangeException instead of copying part of the range.
    EXPECT_EQ(RaisedName([&] {
                  objc_msgSend<void>(array, Sel("getObjects:range:"), slots, NSMakeRange(2, 2));
              }),
              "NSRangeException");
}

TEST_F(Runtime, AutoreleasedObjectsGoWithTheirPool) {
    const CFStringRef string = CFStringCreateWithUTF8("kept");
    // The retain count goes 1 after creation, 2 after the autorelease in the outer pool, and 3
    // after the one in the inner pool. Popping the outer pool releases both, so the count drops
    // back to 1.
    void* pool = objc_autoreleasePoolPush();
    objc_autorelease(objc_retain((id) string));
    void* inner = objc_autoreleasePoolPush();
    objc_autorelease(objc_retain((id) string));
    EXPECT_EQ(CFGetRetainCount(string), 3);
    objc_autoreleasePoolPop(pool);  // pops the inner pool too
    EXPECT_EQ(CFGetRetainCount(string), 1);
    (void) inner;
    // Balances the CFStringCreateWithUTF8 call, which the pools never owned.
    CFRelease(string);
}

}  // namespace
