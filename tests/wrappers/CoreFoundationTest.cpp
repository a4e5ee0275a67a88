// The wrappers of Core Foundation references: ownership, the type check, the factory
// and the values the pasteboard objects read.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/corefoundation/CoreFoundation.h"
#include "wrappers/CoreFoundation/CFArray.h"
#include "wrappers/CoreFoundation/CFBoolean.h"
#include "wrappers/CoreFoundation/CFBundle.h"
#include "wrappers/CoreFoundation/CFData.h"
#include "wrappers/CoreFoundation/CFDictionary.h"
#include "wrappers/CoreFoundation/CFNumber.h"
#include "wrappers/CoreFoundation/CFString.h"
#include "wrappers/CoreFoundation/CFURL.h"

namespace {

using namespace CoreFoundation;

TEST(CFTypeOwnership, AdoptingGivesBackOneRetainAndRetainingKeepsTheCount) {
    CFStringRef ref = CFStringCreateWithUTF8("text");
    CFRetain(ref);  // 2: one for the adopting wrapper, one kept here
    {
        // Adopting takes over one of the two retains, so the count reads 2 while the wrapper lives
        // and drops to 1 when it releases.
        CFString adopted(ref, true);
        EXPECT_EQ(adopted.RefCount(), 2);
    }
    EXPECT_EQ(CFGetRetainCount(ref), 1);
    {
        // Without adoption the wrapper adds its own retain, giving 2, and its release returns the
        // count to 1.
        CFString retained(ref, false);
        EXPECT_EQ(retained.RefCount(), 2);
    }
    EXPECT_EQ(CFGetRetainCount(ref), 1);
    CFRelease(ref);
}

TEST(CFTypeOwnership, ConvertingToAStringReferenceHandsOverARetain) {
    CFString string("abc");
    // RetainedReference adds a retain for the caller, giving 2 while string lives, and the caller
    // must release it.
    CFStringRef ref = string.RetainedReference();
    EXPECT_EQ(CFGetRetainCount(ref), 2);
    CFRelease(ref);
    EXPECT_EQ(string.StringValue(), "abc");
    // An empty wrapper hands back null instead of retaining anything.
    EXPECT_EQ(CFString().RetainedReference(), nullptr);
}

TEST(CFTypeCheck, AMismatchNamesBothTypeIds) {
    CFStringRef ref = CFStringCreateWithUTF8("not an array");
    char expected[160];
    // The message shows the reference in hex after "&h", then the actual type id, then the
    // expected one.
    std::snprintf(expected, sizeof expected,
                  "CFTypeRef &h%llX has CFTypeID %lu; CFTypeID %lu was expected.",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ref)),
                  CFStringGetTypeID(), CFArrayGetTypeID());
    try {
        CFArray array(ref, false);
        ADD_FAILURE() << "no error raised";
    } catch (const framework::TypeMismatchException& error) {
        EXPECT_EQ(error.Message(), expected);
    }
    EXPECT_EQ(CFGetRetainCount(ref), 1) << "a refused reference is not retained";
    CFRelease(ref);
    // A null reference passes the type check without throwing.
    EXPECT_NO_THROW(CFArray(nullptr, false));
}

TEST(CFTypeNil, AWrapperEqualsNothingExactlyWhenItHoldsNoReference) {
    CFString empty;
    CFString full("x");
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(full == nullptr);
    EXPECT_EQ(empty.Compare(nullptr), 0);
    // A full wrapper compares as greater than null (1), and two wrappers holding equal strings are
    // Equal.
    EXPECT_EQ(full.Compare(nullptr), 1);
    EXPECT_EQ(full.Compare(&full), 0);
    EXPECT_TRUE(empty.Equals(nullptr));
    EXPECT_FALSE(full.Equals(&empty));
    CFString same("x");
    EXPECT_TRUE(full.Equals(&same));
    EXPECT_EQ(empty.Description(), "");
    EXPECT_EQ(full.Description(), "x");
}

// NewObject picks an immutable or a mutable wrapper class from the mutability argument. With an
// array, 1 and 2 both give the mutable class. With strings, data and dictionaries, only 2 does.
// With 0 the array and the string get immutable classes.
TEST(NewObject, PicksTheClassByTypeAndMutability) {
    CFStringRef string = CFStringCreateWithUTF8("s");
    CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks);
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, nullptr, 0);
    CFDictionaryRef dictionary =
        CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                           &kCFTypeDictionaryValueCallBacks);
    struct Case {
        CFTypeRef ref;
        int mutability;
        bool mutableClass;
    };
    const Case cases[] = {
        {array, 0, false},  {array, 1, true},       {array, 2, true},
        {string, 1, false}, {string, 2, true},      {data, 1, false},
        {data, 2, true},    {dictionary, 1, false}, {dictionary, 2, true},
    };
    for (const Case& c : cases) {
        // The wrapper retains the reference itself, and releases it when object goes out of scope
        // at the end of each pass.
        const framework::Ref<CFType> object = CFType::NewObject(c.ref, false, c.mutability);
        const CFType* wrapper = object.Shared().get();
        const bool isMutable = dynamic_cast<const CFMutableArray*>(wrapper) ||
                               dynamic_cast<const CFMutableString*>(wrapper) ||
                               dynamic_cast<const CFMutableData*>(wrapper) ||
                               dynamic_cast<const CFMutableDictionary*>(wrapper);
        EXPECT_EQ(isMutable, c.mutableClass)
            << CFType::TypeDescription(CFGetTypeID(c.ref)) << " with mutability " << c.mutability;
        EXPECT_EQ(wrapper->Reference(), c.ref);
    }
    EXPECT_NE(dynamic_cast<const CFString*>(CFType::NewObject(string, false, 0).Shared().get()),
              nullptr);
    EXPECT_EQ(CFGetRetainCount(string), 1) << "every wrapper retained and released its own";
    for (CFTypeRef ref :
         {CFTypeRef(string), CFTypeRef(array), CFTypeRef(data), CFTypeRef(dictionary)}) {
        CFRelease(ref);
    }
}

TEST(NewObject, SharesTheBooleanWrappersAndAdoptsOtherTypesUnchecked) {
    // Both booleans map to shared singleton wrappers, so no new object is made for them.
    EXPECT_EQ(CFType::NewObject(kCFBooleanTrue, false, 0).Shared(), CFBoolean::GetTrue().Shared());
    EXPECT_EQ(CFType::NewObject(kCFBooleanFalse, false, 0).Shared(),
              CFBoolean::GetFalse().Shared());
    EXPECT_TRUE(CFBoolean::GetTrue()->Value());
    // A null reference gives a Ref holding nothing.
    EXPECT_TRUE(CFType::NewObject(nullptr, false, 0).Get() == nullptr);

    CFLocaleRef locale = CFLocaleGetSystem();  // a type without a wrapper class
    const CFIndex before = CFGetRetainCount(locale);
    {
        // FromHandle retains the locale (before + 1) and wraps it in a plain CFType, and
        // destruction returns the count to before.
        const framework::Ref<CFType> plain = CFType::FromHandle(locale);
        EXPECT_EQ(typeid(plain.Get()), typeid(CFType));
        EXPECT_EQ(CFGetRetainCount(locale), before + 1);
    }
    EXPECT_EQ(CFGetRetainCount(locale), before);
}

TEST(CFArrayWrapper, StringValuesKeepTheArrayOrder) {
    const CFArray array(std::vector<std::string>{"public.utf8-plain-text", "public.html", "dyn.a"});
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.StringValues(),
              (std::vector<std::string>{"public.utf8-plain-text", "public.html", "dyn.a"}));
    EXPECT_TRUE(CFArray().StringValues().empty());
    EXPECT_EQ(CFArray().Value(5), nullptr);
    // With three values, index 3 and index -1 both throw OutOfBoundsException. An empty array
    // returns null for any index instead.
    EXPECT_THROW(array.Value(3), framework::OutOfBoundsException);
    EXPECT_THROW(array.Value(-1), framework::OutOfBoundsException);
}

TEST(CFArrayWrapper, StringValuesGiveOtherValuesAsText) {
    CFMutableArray array;
    array.Append(CFString("public.png"));
    array.Append(CFNumber(Variant(std::int64_t{42})));
    // Values that are not strings are turned to text, so the number 42 becomes "42".
    EXPECT_EQ(array.StringValues(), (std::vector<std::string>{"public.png", "42"}));
}

TEST(CFStringWrapper, TextComesBackWholeAtEveryLength) {
    std::string euros;
    for (int i = 0; i < 85; ++i) euros += "\xE2\x82\xAC";  // three bytes each
    const std::string texts[] = {
        "",
        std::string("a\0b", 3),
        "\xF0\x9F\x98\x80",      // one character, two UTF-16 units
        euros,                   // 85 units: the longest that surely fits in 256 bytes
        euros + "\xE2\x82\xAC",  // 86 units
        std::string(300, 'x'),
    };
    // Round-trips each text through a CFString and back, including embedded NULs and sizes on both
    // sides of 256 bytes.
    for (const std::string& text : texts)
        EXPECT_EQ(CFString(text).StringValue(), text) << text.size() << " bytes";
}

TEST(CFArrayWrapper, MutableArraysAppendAndClone) {
    CFMutableArray array;
    CFString first("a");
    array.Append(first);
    // Index 1 is one past the end of a one-value array, so SetValue appends "b".
    array.SetValue(1, CFString("b"));
    // Clone makes a separate array, so the later SetValue(0) changes only the original.
    const framework::Ref<CFArray> copy = array.Clone();
    array.SetValue(0, CFString("c"));
    EXPECT_EQ(copy->StringValues(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(array.StringValues(), (std::vector<std::string>{"c", "b"}));
    // Cloning an empty wrapper gives a wrapper holding no reference.
    EXPECT_TRUE(*CFArray().Clone() == nullptr);
}

TEST(CFDataWrapper, MemoryBlocksInAndOut) {
    // An empty block makes empty data, a nil Ref makes a null wrapper, and a block of UnknownSize
    // throws TypeMismatchException.
    EXPECT_EQ(CFData(framework::MemoryBlock()).Data().Size(), 0) << "empty data is an empty block";
    EXPECT_EQ(CFData().Data().Size(), 0);
    EXPECT_TRUE(CFData(framework::Ref<framework::MemoryBlock>()) == nullptr);
    const std::string bytes("\0\x01\xFF", 3);
    const CFData data{framework::MemoryBlock(bytes)};
    EXPECT_EQ(data.Data().Bytes(), bytes);
    // VariantValue holds the same bytes as a MemoryBlock.
    EXPECT_EQ(data.VariantValue().Get<framework::MemoryBlock>().Bytes(), bytes);
    EXPECT_THROW(CFData(framework::MemoryBlock::UnknownSize()), framework::TypeMismatchException);
}

TEST(CFDictionaryWrapper, LooksUpKeysAndGivesPairs) {
    CFMutableDictionary dictionary;
    dictionary.SetValue(CFString("k"), CFNumber(Variant(std::int64_t{7})));
    EXPECT_TRUE(dictionary.HasKey(CFString("k")));
    EXPECT_EQ(dictionary.Value(CFString("k"))->VariantValue().Get<std::int64_t>(), 7);
    // Value throws KeyNotFoundException for a missing key, while Lookup with a null default
    // returns a nil Ref instead.
    EXPECT_THROW(dictionary.Value(CFString("none")), framework::KeyNotFoundException);
    EXPECT_TRUE(dictionary.Lookup(CFString("none"), nullptr).IsNil());
    // The dictionary converts to a list of pairs, where each pair is a list whose first entry is
    // the key.
    const Variant pairs = dictionary.VariantValue();
    ASSERT_EQ(pairs.Get<Variant::List>().size(), 1u);
    EXPECT_EQ(pairs.Get<Variant::List>()[0].Get<Variant::List>()[0].StringValue(), "k");
}

TEST(CFURLWrapper, FileURLsGiveTheirItems) {
    char folderTemplate[] = "/tmp/cfurl-XXXXXX";
    // mkdtemp creates a fresh folder, so the test starts from a clean directory.
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const framework::FolderItem item(folder + "/with space");
    std::filesystem::create_directory(item.NativePath());

    const CFURL url(item);
    // The space is percent-encoded, and the URL of the existing directory ends in a slash.
    EXPECT_EQ(url.StringValue(), "file://" + folder + "/with%20space/");
    EXPECT_EQ(url.Path(), item.NativePath());
    ASSERT_FALSE(url.Item().IsNil());
    EXPECT_EQ(url.Item()->NativePath(), item.NativePath());
    // Item gives a file system item only for a file URL that exists; a missing path or an http URL
    // gives nil, and an unparsable string gives a null wrapper.
    EXPECT_TRUE(CFURL("file://" + folder + "/missing").Item().IsNil());
    EXPECT_TRUE(CFURL("http://example.com/").Item().IsNil());
    EXPECT_TRUE(CFURL("not a url") == nullptr);

    // The relative URL resolves against its base, and it also keeps its relative part and its base
    // separately.
    const CFURL relative("b/c", CFURL("http://h/a/"));
    EXPECT_EQ(relative.StringValue(), "http://h/a/b/c");
    EXPECT_EQ(relative.RelativeURL(), "b/c");
    EXPECT_EQ(relative.BaseURL()->StringValue(), "http://h/a/");
    // Removes the temporary folder and everything created in it.
    std::filesystem::remove_all(folder);
}

TEST(CFBundleWrapper, ReadsExportedStringConstants) {
    const framework::Ref<CFBundle> cocoa = CFBundle::NewCFBundleFromID("com.apple.Cocoa");
    // StringPointerRetained returns a retained CFString for an exported symbol, which the caller
    // must release. It returns null for an unknown symbol or a bundle that is missing.
    CFStringRef name = cocoa->StringPointerRetained("NSGeneralPboard");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(CFStringToUTF8(name), "com.apple.pasteboard.clipboard");
    CFRelease(name);
    EXPECT_EQ(cocoa->StringPointerRetained("NoSuchSymbol"), nullptr);

    const framework::Ref<CFBundle> missing = CFBundle::NewCFBundleFromID("com.example.none");
    EXPECT_TRUE(*missing == nullptr);
    EXPECT_EQ(missing->StringPointerRetained("NSGeneralPboard"), nullptr);
    // The default array callbacks are Core Foundation's standard retaining callbacks.
    EXPECT_EQ(CFArray::DefaultCallbacks(), &kCFTypeArrayCallBacks);
    EXPECT_FALSE(*Carbon::Bundle() == nullptr);
    EXPECT_FALSE(CFBundle::Application()->URL()->Path().empty());
}

}  // namespace
