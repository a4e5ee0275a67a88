#include <string>
#include <vector>

#include "ObjCTestSupport.h"
#include "platform/corefoundation/CoreFoundation.h"
#include "platform/pasteboard/Pasteboard.h"

namespace {

using namespace objc_test;

std::vector<std::string> Strings(id array) {
    std::vector<std::string> texts;
    const auto ref = (CFArrayRef) array;
    for (CFIndex i = 0; i < CFArrayGetCount(ref); ++i)
        texts.push_back(Text((id) CFArrayGetValueAtIndex(ref, i)));
    return texts;
}

id NewArray(const std::vector<id>& objects) {
    return objc_autorelease((id) CFArrayCreate(
        nullptr, const_cast<const void**>(reinterpret_cast<void* const*>(objects.data())),
        static_cast<CFIndex>(objects.size()), &kCFTypeArrayCallBacks));
}

id Data(std::string_view bytes) {
    return objc_autorelease((id) CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                              static_cast<CFIndex>(bytes.size())));
}

std::string Bytes(id data) {
    const auto ref = (CFDataRef) data;
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(ref)), CFDataGetLength(ref));
}

// The Carbon view of the same pasteboard, as a second client.
class CarbonView {
public:
    explicit CarbonView(const std::string& name) {
        const CFStringRef text = CFStringCreateWithUTF8(name);
        PasteboardCreate(text, &mRef);
        CFRelease(text);
    }
    ~CarbonView() { CFRelease(mRef); }

    std::vector<std::string> FirstItemFlavors() {
        PasteboardSynchronize(mRef);
        PasteboardItemID item = nullptr;
        CFArrayRef flavors = nullptr;
        if (PasteboardGetItemIdentifier(mRef, 1, &item) != 0) return {};
        PasteboardCopyItemFlavors(mRef, item, &flavors);
        std::vector<std::string> types = Strings((id) flavors);
        CFRelease(flavors);
        return types;
    }
    void PutFirstItem(const char* type, std::string_view bytes) {
        PasteboardClear(mRef);
        const CFStringRef flavor = CFStringCreateWithUTF8(type);
        PasteboardPutItemFlavor(mRef, reinterpret_cast<PasteboardItemID>(1), flavor,
                                (CFDataRef) Data(bytes), 0);
        CFRelease(flavor);
    }

private:
    PasteboardRef mRef = nullptr;
};

class PasteboardClasses : public ObjCTest {
protected:
    id Named(const char* name) {
        return objc_msgSend((id) objc_getClass("NSPasteboard"), Sel("pasteboardWithName:"),
                            Str(name));
    }
    static BOOL SetString(id target, const char* value, const char* type) {
        return objc_msgSend<BOOL>(target, Sel("setString:forType:"), Str(value), Str(type));
    }
};

TEST_F(PasteboardClasses, OneObjectPerNameKeptByTheClass) {
    const id pasteboard = Named("org.example.objc-test.one");
    ASSERT_NE(pasteboard, nullptr);
    EXPECT_EQ(Named("org.example.objc-test.one"), pasteboard);
    EXPECT_NE(Named("org.example.objc-test.other"), pasteboard);
    EXPECT_EQ(CFGetRetainCount(pasteboard), 1);
    EXPECT_EQ(Text(objc_msgSend(pasteboard, Sel("name"))), "org.example.objc-test.one");
    EXPECT_EQ(Named(""), nullptr);
    EXPECT_EQ(
        objc_msgSend((id) objc_getClass("NSPasteboard"), Sel("pasteboardWithName:"), (id) nullptr),
        nullptr);
}

TEST_F(PasteboardClasses, CocoaWritesAreCarbonFlavorsAtOnce) {
    const id pasteboard = Named("org.example.objc-test.names");
    CarbonView carbon("org.example.objc-test.names");
    struct Case {
        const char* name;
        const char* flavor;
    };
    const Case cases[] = {
        {"NSStringPboardType", "public.utf8-plain-text"},
        {"CorePasteboardFlavorType 0x6675726C", "public.file-url"},
        {"public.file-url", "public.file-url"},
        {"NSFilenamesPboardType", "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn"},
    };
    for (const Case& c : cases) {
        objc_msgSend<NSInteger>(pasteboard, Sel("clearContents"));
        ASSERT_TRUE(SetString(pasteboard, "x", c.name)) << c.name;
        const std::vector<std::string> flavors = carbon.FirstItemFlavors();
        ASSERT_FALSE(flavors.empty()) << c.name;
        EXPECT_EQ(flavors.front(), c.flavor) << c.name;
    }
}

TEST_F(PasteboardClasses, CarbonWritesAreListedWithTheirCocoaNames) {
    const id pasteboard = Named("org.example.objc-test.types");
    CarbonView carbon("org.example.objc-test.types");
    objc_msgSend<NSInteger>(pasteboard, Sel("clearContents"));
    EXPECT_EQ(Strings(objc_msgSend(pasteboard, Sel("types"))), std::vector<std::string>{});

    carbon.PutFirstItem("public.utf8-plain-text", "x");
    EXPECT_EQ(Strings(objc_msgSend(pasteboard, Sel("types"))),
              (std::vector<std::string>{
                  "public.utf8-plain-text", "NSStringPboardType", "public.utf16-plain-text",
                  "public.utf16-external-plain-text", "com.apple.traditional-mac-plain-text"}));
    EXPECT_EQ(Text(objc_msgSend(pasteboard, Sel("stringForType:"), Str("NSStringPboardType"))),
              "x");
    EXPECT_EQ(Bytes(objc_msgSend(pasteboard, Sel("dataForType:"), Str("public.utf16-plain-text"))),
              std::string("x\0", 2));
    EXPECT_EQ(objc_msgSend(pasteboard, Sel("dataForType:"), Str("public.png")), nullptr);
    // The Carbon side cleared it, so the Cocoa side may no longer write.
    EXPECT_FALSE(SetString(pasteboard, "y", "public.utf8-plain-text"));
}

TEST_F(PasteboardClasses, RefusedTypeNamesRaiseAndChangeNothing) {
    const id pasteboard = Named("org.example.objc-test.refused");
    const NSInteger count = objc_msgSend<NSInteger>(pasteboard, Sel("clearContents"));
    EXPECT_EQ(RaisedName([&] { SetString(pasteboard, "x", ""); }), "NSInvalidArgumentException");
    EXPECT_EQ(RaisedName([&] { objc_msgSend(pasteboard, Sel("dataForType:"), (id) nullptr); }),
              "NSInvalidArgumentException");
    EXPECT_EQ(RaisedName([&] {
                  objc_msgSend<BOOL>(pasteboard, Sel("setData:forType:"), Str("not data"),
                                     Str("public.data"));
              }),
              "NSInvalidArgumentException");
    EXPECT_EQ(Strings(objc_msgSend(pasteboard, Sel("types"))), std::vector<std::string>{});
    EXPECT_EQ(objc_msgSend<NSInteger>(pasteboard, Sel("changeCount")), count);
    EXPECT_EQ(
        objc_msgSend<NSInteger>(pasteboard, Sel("declareTypes:owner:"), NewArray({}), (id) nullptr),
        count + 1);
}

TEST_F(PasteboardClasses, ItemsAreWrittenAndReadBack) {
    const id pasteboard = Named("org.example.objc-test.items");
    const id item = objc_msgSend(objc_msgSend((id) objc_getClass("NSPasteboardItem"), Sel("alloc")),
                                 Sel("init"));
    EXPECT_TRUE(SetString(item, "one", "public.utf8-plain-text"));
    EXPECT_TRUE(objc_msgSend<BOOL>(item, Sel("setData:forType:"), Data("\xFF\x01"),
                                   Str("com.example.bytes")));
    EXPECT_TRUE(objc_msgSend<BOOL>(item, Sel("setPropertyList:forType:"), Str("list"),
                                   Str("com.example.list")));
    EXPECT_FALSE(objc_msgSend<BOOL>(item, Sel("setPropertyList:forType:"), NewArray({}),
                                    Str("com.example.list")));
    EXPECT_EQ(Text(objc_msgSend(item, Sel("propertyListForType:"), Str("com.example.list"))),
              "list");
    EXPECT_EQ(Text(objc_msgSend(item, Sel("availableTypeFromArray:"),
                                NewArray({Str("public.png"), Str("com.example.bytes")}))),
              "com.example.bytes");

    // Writing needs the pasteboard, and takes only items made for it.
    EXPECT_FALSE(objc_msgSend<BOOL>(pasteboard, Sel("writeObjects:"), NewArray({item})));
    objc_msgSend<NSInteger>(pasteboard, Sel("clearContents"));
    EXPECT_FALSE(
        objc_msgSend<BOOL>(pasteboard, Sel("writeObjects:"), NewArray({item, Str("text")})));
    ASSERT_TRUE(objc_msgSend<BOOL>(pasteboard, Sel("writeObjects:"), NewArray({item, item})));

    const id items = objc_msgSend(pasteboard, Sel("pasteboardItems"));
    ASSERT_EQ(CFArrayGetCount((CFArrayRef) items), 2);
    const id view = (id) CFArrayGetValueAtIndex((CFArrayRef) items, 1);
    EXPECT_EQ(Strings(objc_msgSend(view, Sel("types")))[0], "public.utf8-plain-text");
    EXPECT_EQ(Bytes(objc_msgSend(view, Sel("dataForType:"), Str("com.example.bytes"))), "\xFF\x01");
    EXPECT_EQ(Bytes(objc_msgSend(view, Sel("propertyListForType:"), Str("com.example.bytes"))),
              "\xFF\x01");
    EXPECT_FALSE(SetString(view, "two", "public.utf8-plain-text"));
    EXPECT_EQ(Text(objc_msgSend(view, Sel("stringForType:"), Str("public.utf8-plain-text"))),
              "one");
    objc_release(item);
}

}  // namespace
