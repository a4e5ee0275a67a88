/*
 * Tests the Cocoa object wrappers. These cover retain ownership in the NSObject base, messaging on
 * NSPasteboard and NSPasteboardItem, conversion of NSArray to strings, and StringConstant reading
 * names from the Cocoa bundle. A fixture pushes an autorelease pool before each test and pops it
 * afterwards. Each test uses its own named pasteboard so that writes do not mix. Cocoa exceptions
 * come out as a false return from setters, as framework::ObjCException from StringForType, and as
 * a nil Ref plus a system log line from DataForType.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/Exceptions.h"
#include "platform/framework/SystemLog.h"
#include "wrappers/Cocoa/NSPasteboard.h"
#include "wrappers/Cocoa/StringConstant.h"
#include "wrappers/CoreFoundation/CFArray.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace {

using Cocoa::NSArray;
using Cocoa::NSObject;
using Cocoa::NSPasteboard;
using Cocoa::NSPasteboardItem;
using framework::Ref;
using Strings = std::vector<std::string>;

// Objects that messages hand back are autoreleased; each test pops its own pool.
class CocoaTest : public testing::Test {
protected:
    // Pushing in SetUp and popping in TearDown drains everything autoreleased during the test
    // body, even when a check in it fails.
    void SetUp() override { mPool = objc_autoreleasePoolPush(); }
    void TearDown() override { objc_autoreleasePoolPop(mPool); }

private:
    // Token returned by the push; it must be handed back to the pop.
    void* mPool = nullptr;
};

using CocoaObjects = CocoaTest;
using CocoaPasteboard = CocoaTest;

TEST_F(CocoaObjects, WrappersOwnOneRetainEach) {
    const auto first = NSPasteboard::WithName("org.example.cocoa-test.retains");
    // Cocoa holds its own retains on a named pasteboard, so the test subtracts the one that first
    // owns and checks the other counts relative to that.
    const CFIndex cocoasOwn = CFGetRetainCount(first->Id()) - 1;
    {
        // A second WithName wraps the same object and adds its own retain, bringing the count to
        // cocoasOwn + 2 until it leaves scope.
        const auto second = NSPasteboard::WithName("org.example.cocoa-test.retains");
        EXPECT_EQ(second->Id(), first->Id());
        EXPECT_EQ(first->Compare(second.Shared().get()), 0);
        EXPECT_EQ(CFGetRetainCount(first->Id()), cocoasOwn + 2);
    }
    EXPECT_EQ(CFGetRetainCount(first->Id()), cocoasOwn + 1);
    // Retain returns the wrapper itself and adds a retain, and Release takes it back, so the count
    // ends unchanged.
    EXPECT_EQ(first->Retain(), first.Shared().get());
    first->Release();
    EXPECT_EQ(CFGetRetainCount(first->Id()), cocoasOwn + 1);

    // The wrapper made with ownership takes over the caller's retain.
    const id object = NSObject::Initialize(NSObject::Allocate("NSObject"));
    {
        // true adopts the caller's retain, so the count stays at 1 rather than rising to 2.
        const NSObject owner(object, true);
        EXPECT_EQ(CFGetRetainCount(object), 1);
        // This retain balances the release done by the wrapper's destructor, leaving the count at
        // 1 for the final CFRelease.
        CFRetain(object);
    }
    EXPECT_EQ(CFGetRetainCount(object), 1);
    CFRelease(object);
}

// A wrapper with no object equals null and equals another empty wrapper. Its root queries give
// empty results: no description, a Nil class, and no selectors.
TEST_F(CocoaObjects, AWrapperWithoutAnObjectEqualsNothing) {
    const NSObject empty;
    EXPECT_TRUE(empty == nullptr);
    EXPECT_EQ(empty.Compare(nullptr), 0);
    EXPECT_EQ(empty.Description(), "");
    EXPECT_EQ(empty.ClassObjectID(), Nil);
    EXPECT_FALSE(empty.RespondsToSelector("description"));

    const auto pasteboard = NSPasteboard::WithName("org.example.cocoa-test.nil");
    // A real pasteboard differs from both null and an empty wrapper.
    EXPECT_FALSE(*pasteboard == nullptr);
    EXPECT_NE(pasteboard->Compare(nullptr), 0);
    EXPECT_NE(pasteboard->Compare(&empty), 0);
    EXPECT_EQ(empty.Compare(&empty), 0);
    // An empty name yields nil instead of a pasteboard.
    EXPECT_TRUE(NSPasteboard::WithName("").IsNil());
}

TEST_F(CocoaObjects, RootMessagesReachTheObject) {
    // Unlike an empty NSObject, a default-made NSPasteboardItem holds a newly created item.
    const NSPasteboardItem item;
    ASSERT_FALSE(item == nullptr);
    EXPECT_EQ(item.ClassObjectID(), objc_getClass("NSPasteboardItem"));
    EXPECT_TRUE(item.RespondsToSelector("setString:forType:"));
    // clearContents belongs to the pasteboard, not the item, so the item does not respond to it.
    EXPECT_FALSE(item.RespondsToSelector("clearContents"));
    EXPECT_TRUE(item.Description().starts_with("<NSPasteboardItem 0x"));
}

TEST_F(CocoaObjects, ArraysTurnIntoStringsInOrder) {
    const CoreFoundation::CFArray strings(Strings{"c", "a", "b"});
    // The CFArray reference is passed as an id and converts to strings in array order; a null
    // array converts to an empty vector.
    EXPECT_EQ(Strings(NSArray((id) strings.Reference())), (Strings{"c", "a", "b"}));
    EXPECT_EQ(Strings(NSArray(nullptr)), Strings{});

    const CoreFoundation::CFString text("text");
    const CoreFoundation::CFArray arrays(
        std::vector<const CoreFoundation::CFType*>{&strings, &text});
    // A nested array makes the string conversion throw, and wrapping a string as an array throws
    // already at construction.
    EXPECT_THROW(Strings(NSArray((id) arrays.Reference())), framework::TypeMismatchException);
    EXPECT_THROW(NSArray((id) text.Reference()), framework::TypeMismatchException);
}

TEST_F(CocoaPasteboard, SetStringAndTypesOnANamedPasteboard) {
    const auto pasteboard = NSPasteboard::WithName("org.example.cocoa-test.types");
    EXPECT_EQ(pasteboard->Name(), "org.example.cocoa-test.types");
    const std::int32_t before = pasteboard->ChangeCount();
    pasteboard->ClearContents();
    // ClearContents raises ChangeCount by exactly one.
    EXPECT_EQ(pasteboard->ChangeCount(), before + 1);
    EXPECT_EQ(Strings(*pasteboard->Types()), Strings{});

    // Refused by Cocoa with an exception: false, nothing raised, nothing written.
    EXPECT_FALSE(pasteboard->SetString("x", ""));
    EXPECT_FALSE(pasteboard->SetData("x", ""));
    EXPECT_EQ(Strings(*pasteboard->Types()), Strings{});

    // Types lists more than the two types written, because Cocoa adds related type names for each.
    // The expected list is in the order Cocoa reports.
    ASSERT_TRUE(pasteboard->SetString("x", "NSFilenamesPboardType"));
    ASSERT_TRUE(pasteboard->SetData("<a/>", "Apple HTML pasteboard type"));
    EXPECT_EQ(Strings(*pasteboard->Types()),
              (Strings{"dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn",
                       "NSFilenamesPboardType", "public.html", "Apple HTML pasteboard type"}));
    EXPECT_EQ(pasteboard->StringForType("NSFilenamesPboardType"), "x");
    EXPECT_EQ(pasteboard->DataForType("public.html")->Data().Bytes(), "<a/>");
    // A type with no data gives an empty string rather than an error.
    EXPECT_EQ(pasteboard->StringForType("public.png"), "");
}

// Unlike the setters, StringForType lets the Cocoa exception through as ObjCException. It carries
// the exception object, and its description names both the exception and the reason.
TEST_F(CocoaPasteboard, CocoaExceptionsBecomeTheObjectiveCError) {
    const auto pasteboard = NSPasteboard::WithName("org.example.cocoa-test.errors");
    try {
        pasteboard->StringForType("");
        FAIL() << "no error raised";
    } catch (const framework::ObjCException& error) {
        EXPECT_NE(error.ExceptionObject(), nullptr);
        EXPECT_EQ(Exceptions::Description(&error),
                  "ObjC (NSInvalidArgumentException: -[NSPasteboard stringForType:]: no type for "
                  "the type name)");
    }
}

TEST_F(CocoaPasteboard, DataForTypeLogsWhatFails) {
    std::vector<std::string> logged;
    // Log lines are captured in logged. The previous destination is restored before the last
    // check, so output after this test goes to the usual place.
    const auto previous = framework::SetSystemLogDestination(
        [&](std::string_view line) { logged.emplace_back(line); });
    const auto pasteboard = NSPasteboard::WithName("org.example.cocoa-test.log");
    pasteboard->ClearContents();
    // A type with no data gives nil without logging.
    EXPECT_TRUE(pasteboard->DataForType("public.png").IsNil());
    EXPECT_EQ(logged, Strings{});  // no data is no failure
    // An empty type name raises inside DataForType, which logs the exception and returns nil
    // instead of throwing.
    EXPECT_TRUE(pasteboard->DataForType("").IsNil());
    framework::SetSystemLogDestination(previous);
    EXPECT_EQ(logged,
              Strings{"[Error] Getting type  from NSPasteboard: ObjC (NSInvalidArgumentException: "
                      "-[NSPasteboard dataForType:]: no type for the type name)"});
}

TEST_F(CocoaPasteboard, ItemsAreWrittenAndListed) {
    const auto pasteboard = NSPasteboard::WithName("org.example.cocoa-test.items");
    NSPasteboardItem item;
    ASSERT_TRUE(item.SetStringForType("one", "public.utf8-plain-text"));
    ASSERT_TRUE(
        item.SetDataForType("com.example.bytes", Cocoa::NSData(framework::MemoryBlock("\xFF"))));
    const CoreFoundation::CFString list("list");
    // false means the wrapper retains the string itself, leaving the CFString wrapper's reference
    // with that wrapper.
    const NSObject propertyList((id) list.Reference(), false);
    ASSERT_TRUE(item.SetPropertyListForType("com.example.list", propertyList));
    EXPECT_EQ(item.StringForType("public.utf8-plain-text"), "one");
    EXPECT_EQ(item.DataForType("com.example.bytes")->Data().Bytes(), "\xFF");
    EXPECT_EQ(CoreFoundation::CFString((CFTypeRef) item.PropertyList("com.example.list"), false)
                  .StringValue(),
              "list");
    // public.png is not on the item, so the type it holds from the list, com.example.list, is
    // returned.
    EXPECT_EQ(
        item.AvailableTypeFromArray(NSArray(
            (id) CoreFoundation::CFArray(Strings{"public.png", "com.example.list"}).Reference())),
        "com.example.list");

    // The same item is added twice, and the pasteboard ends up with two entries.
    CoreFoundation::CFMutableArray objects;
    objects.AppendPtr((CFTypeRef) item.Id());
    objects.AppendPtr((CFTypeRef) item.Id());
    pasteboard->DeclareTypes({"public.utf8-plain-text"}, nullptr);
    ASSERT_TRUE(pasteboard->WriteObjects(objects));

    const std::vector<Ref<NSPasteboardItem>> written = pasteboard->Items();
    ASSERT_EQ(written.size(), 2u);
    // The plain text put as public.utf8-plain-text is also read through the legacy
    // NSStringPboardType name.
    EXPECT_EQ(written[1]->StringForType("NSStringPboardType"), "one");
    EXPECT_EQ(Strings(*written[0]->Types())[0], "public.utf8-plain-text");
    // DebugItems joins each item's types description with a newline between items.
    EXPECT_EQ(pasteboard->DebugItems(),
              written[0]->Types()->Description() + "\n" + written[1]->Types()->Description());
}

// StringConstant reads an exported string symbol from the Cocoa bundle and gives an empty string
// for a symbol that does not exist.
TEST(CocoaConstants, PasteboardNamesComeFromTheCocoaBundle) {
    EXPECT_EQ(Cocoa::StringConstant("NSGeneralPboard"), "com.apple.pasteboard.clipboard");
    EXPECT_EQ(Cocoa::StringConstant("NSNoSuchConstant"), "");
    EXPECT_EQ(NSPasteboard::GeneralPboard()->Name(), "com.apple.pasteboard.clipboard");
    EXPECT_EQ(NSPasteboard::DragPboard()->Name(), "com.apple.pasteboard.drag");
}

}  // namespace
