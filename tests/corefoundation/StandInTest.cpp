// The Core Foundation stand-in: object lifetimes, strings, collections, numbers, bundles
// and file URLs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/corefoundation/CoreFoundation.h"
#include "platform/corefoundation/UTTagClasses.h"

namespace {

// Releases a reference that a Create or Copy function returned.
template <class T>
struct Owned {
    // Takes over one reference without retaining it, so it suits the results of Create and Copy
    // calls. A null result is tolerated because the destructor skips it.
    explicit Owned(T r) : ref(r) {}
    ~Owned() {
        if (ref) CFRelease(ref);
    }
    // Copying is deleted so that each wrapped reference is released exactly once.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T ref;
};

using OwnedString = Owned<CFStringRef>;

// Borrows the string for a UTF-8 comparison and does not release it.
std::string Text(CFStringRef string) { return CFStringToUTF8(string); }

// Here the reference is handled by hand. The last CFRelease balances the Create, so no Owned
// wrapper is needed.
TEST(CoreFoundationObjects, RetainCountStartsAtOneAndFollowsRetainAndRelease) {
    CFStringRef string = CFStringCreateWithUTF8("x");
    EXPECT_EQ(CFGetRetainCount(string), 1);
    CFRetain(string);
    EXPECT_EQ(CFGetRetainCount(string), 2);
    CFRelease(string);
    EXPECT_EQ(CFGetRetainCount(string), 1);
    CFRelease(string);
}

TEST(CoreFoundationObjects, TypeIdsAreDistinctAndNamed) {
    const CFTypeID ids[] = {CFStringGetTypeID(),     CFArrayGetTypeID(),  CFDataGetTypeID(),
                            CFDictionaryGetTypeID(), CFNumberGetTypeID(), CFBooleanGetTypeID(),
                            CFDateGetTypeID(),       CFNullGetTypeID(),   CFURLGetTypeID(),
                            CFBundleGetTypeID(),     CFErrorGetTypeID()};
    // Comparing every id with each earlier one shows that all eleven ids are distinct and
    // non-zero.
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_NE(ids[i], 0u);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
    OwnedString name(CFCopyTypeIDDescription(CFArrayGetTypeID()));
    EXPECT_EQ(Text(name.ref), "CFArray");
    // Id 0 names no type, so no description is returned and nothing needs releasing.
    EXPECT_EQ(CFCopyTypeIDDescription(0), nullptr);
}

TEST(CoreFoundationObjects, EqualityAndHashFollowValues) {
    OwnedString a(CFStringCreateWithUTF8("same")), b(CFStringCreateWithUTF8("same"));
    OwnedString c(CFStringCreateWithUTF8("other"));
    // Two separate creations give two objects, yet CFEqual and CFHash go by contents.
    EXPECT_NE(a.ref, b.ref);
    EXPECT_TRUE(CFEqual(a.ref, b.ref));
    EXPECT_EQ(CFHash(a.ref), CFHash(b.ref));
    EXPECT_FALSE(CFEqual(a.ref, c.ref));
    const UInt8 bytes[] = {'s', 'a', 'm', 'e'};
    Owned<CFDataRef> data(CFDataCreate(kCFAllocatorDefault, bytes, 4));
    EXPECT_FALSE(CFEqual(a.ref, data.ref));  // different types
}

TEST(CoreFoundationObjects, DescriptionsOfValues) {
    // The Create result goes into the array, which retains it through kCFTypeArrayCallBacks. The
    // CFRelease below then drops the test's own reference and leaves the array as the only owner.
    const void* values[] = {CFStringCreateWithUTF8("a"), kCFBooleanTrue, kCFNull};
    Owned<CFArrayRef> array(CFArrayCreate(kCFAllocatorDefault, values, 3, &kCFTypeArrayCallBacks));
    CFRelease(values[0]);
    OwnedString description(CFCopyDescription(array.ref));
    // An array is described as parentheses around its elements, each indented four spaces and
    // separated by commas. Booleans print as true and the null object as <null>.
    EXPECT_EQ(Text(description.ref), "(\n    a,\n    true,\n    <null>\n)");

    // Dates count seconds from the start of 2001 in UTC. 86400.5 is one day plus half a second,
    // and the description drops the fraction.
    Owned<CFDateRef> date(CFDateCreate(kCFAllocatorDefault, 86400.5));
    OwnedString dateText(CFCopyDescription(date.ref));
    EXPECT_EQ(Text(dateText.ref), "2001-01-02 00:00:00 +0000");
}

TEST(CoreFoundationStrings, HoldNulCharactersAndCountUTF16Units) {
    const std::string raw("\0\0\0\0", 4);
    OwnedString zeros(CFStringCreateWithUTF8(raw));
    // Length counts UTF-16 units. NUL characters count like any other character, and a character
    // above U+FFFF takes a surrogate pair.
    EXPECT_EQ(CFStringGetLength(zeros.ref), 4);
    EXPECT_EQ(CFStringToUTF8(zeros.ref), raw);

    OwnedString emoji(CFStringCreateWithUTF8("a\xF0\x9F\x98\x80"));  // U+1F600: two units
    EXPECT_EQ(CFStringGetLength(emoji.ref), 3);

    char buffer[8];
    EXPECT_FALSE(CFStringGetCString(zeros.ref, buffer, sizeof buffer, kCFStringEncodingUTF8))
        << "a C string cannot carry the NUL characters";
}

TEST(CoreFoundationStrings, ConvertBetweenEncodings) {
    struct Case {
        const char* bytes;
        std::size_t size;
        CFStringEncoding encoding;
        bool external;
        const char* text;  // UTF-8, or null when the bytes are refused
    };
    const Case cases[] = {
        {"\x8A", 1, kCFStringEncodingMacRoman, false, "\xC3\xA4"},  // ä
        {"\xFF\xFE"
         "a\0",
         4, kCFStringEncodingUTF16, true, "a"},         // mark: little-endian
        {"\0a", 2, kCFStringEncodingUTF16, true, "a"},  // no mark: big-endian
        {"a\0", 2, kCFStringEncodingUTF16LE, false, "a"},
        {"\xC3", 1, kCFStringEncodingUTF8, false, nullptr},     // cut sequence
        {"a\0b", 3, kCFStringEncodingUTF16BE, false, nullptr},  // odd length
        {"\x80", 1, kCFStringEncodingASCII, false, nullptr},
        {"Ab", 2, kCFStringEncodingMacRoman, false, "Ab"},
        // A byte order mark before ASCII text: dropped only from the external form.
        {"\xEF\xBB\xBF"
         "ab",
         5, kCFStringEncodingUTF8, true, "ab"},
        {"\xEF\xBB\xBF"
         "ab",
         5, kCFStringEncodingUTF8, false,
         "\xEF\xBB\xBF"
         "ab"},
    };
    // A null text means creation must fail and return null. Otherwise the decoded string must read
    // back as the expected UTF-8. For UTF16 with the external flag, a leading mark decides the
    // byte order and is dropped; without one, "\0a" is read big-endian as "a".
    for (const Case& c : cases) {
        CFStringRef string =
            CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(c.bytes),
                                    static_cast<CFIndex>(c.size), c.encoding, c.external);
        if (c.text == nullptr) {
            EXPECT_EQ(string, nullptr) << c.encoding;
            continue;
        }
        // ASSERT ends the case here, so Text and CFRelease are never given null.
        ASSERT_NE(string, nullptr) << c.encoding;
        EXPECT_EQ(Text(string), c.text);
        CFRelease(string);
    }
}

TEST(CoreFoundationStrings, GetBytesStopsAtTheBufferAndUsesTheLossByte) {
    OwnedString string(
        CFStringCreateWithUTF8("a\xE2\x82\xAC"
                               "b"));  // a € b
    // The range 0..3 covers all three UTF-16 units of "a€b". The return value counts characters
    // converted, and used counts bytes written.
    UInt8 buffer[8];
    CFIndex used = 0;
    // € needs three bytes in UTF-8; a buffer of three holds "a" and stops before it.
    EXPECT_EQ(CFStringGetBytes(string.ref, CFRangeMake(0, 3), kCFStringEncodingUTF8, 0, false,
                               buffer, 3, &used),
              1);
    EXPECT_EQ(used, 1);
    // ASCII cannot hold €: with a loss byte it becomes "?", without one the conversion stops.
    EXPECT_EQ(CFStringGetBytes(string.ref, CFRangeMake(0, 3), kCFStringEncodingASCII, '?', false,
                               buffer, 8, &used),
              3);
    // The loss byte stands in for €, so all three characters convert into three bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(used)), "a?b");
    // Without a loss byte, conversion stops at € after one character. A null buffer with zero
    // length asks only for the counts.
    EXPECT_EQ(CFStringGetBytes(string.ref, CFRangeMake(0, 3), kCFStringEncodingASCII, 0, false,
                               nullptr, 0, &used),
              1);
}

TEST(CoreFoundationStrings, MutableStringsAppendAndMapCase) {
    Owned<CFMutableStringRef> string(CFStringCreateMutable(kCFAllocatorDefault, 0));
    OwnedString part(
        CFStringCreateWithUTF8("Stra\xC3\x9F"
                               "e \xC3\x84"));
    CFStringAppend(string.ref, part.ref);
    // Appending the string to itself doubles it, giving two copies of "Straße Ä".
    CFStringAppend(string.ref, string.ref);
    CFStringUppercase(string.ref, CFLocaleGetSystem());
    // Uppercasing leaves ß as one unchanged character rather than expanding it. Ä is already
    // uppercase.
    EXPECT_EQ(Text(string.ref),
              "STRA\xC3\x9F"
              "E \xC3\x84"
              "STRA\xC3\x9F"
              "E \xC3\x84");
    // A null locale is accepted here. Ä lowercases to ä, and ß stays as it is.
    CFStringLowercase(string.ref, nullptr);
    EXPECT_EQ(Text(string.ref),
              "stra\xC3\x9F"
              "e \xC3\xA4"
              "stra\xC3\x9F"
              "e \xC3\xA4");
}

TEST(CoreFoundationCollections, ArraysRetainTheirElementsThroughTheCallbacks) {
    OwnedString element(CFStringCreateWithUTF8("e"));
    const void* values[] = {element.ref};
    CFArrayRef retaining = CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks);
    CFArrayRef plain = CFArrayCreate(kCFAllocatorDefault, values, 1, nullptr);
    // Only the array with type callbacks retains the element. The array made with null callbacks
    // does not, so the count is 2, not 3.
    EXPECT_EQ(CFGetRetainCount(element.ref), 2);
    CFRelease(retaining);
    CFRelease(plain);
    EXPECT_EQ(CFGetRetainCount(element.ref), 1);

    Owned<CFMutableArrayRef> array(
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(array.ref, element.ref);
    CFArraySetValueAtIndex(array.ref, 1, kCFNull);  // the count appends
    // Replacing index 0 releases the element, so only the test's reference remains while the array
    // holds two nulls.
    CFArraySetValueAtIndex(array.ref, 0, kCFNull);
    EXPECT_EQ(CFArrayGetCount(array.ref), 2);
    EXPECT_EQ(CFGetRetainCount(element.ref), 1);
}

TEST(CoreFoundationCollections, DictionariesKeepKeysByValueInTheirOrder) {
    Owned<CFMutableDictionaryRef> dictionary(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    OwnedString b(CFStringCreateWithUTF8("b")), a(CFStringCreateWithUTF8("a"));
    OwnedString sameB(CFStringCreateWithUTF8("b"));
    CFDictionarySetValue(dictionary.ref, b.ref, kCFBooleanTrue);
    CFDictionarySetValue(dictionary.ref, a.ref, kCFBooleanFalse);
    // sameB equals b by value, so it replaces only the value. The stored key stays the original b
    // object, as keys[0] shows.
    CFDictionarySetValue(dictionary.ref, sameB.ref, kCFNull);  // replaces, keeps its place
    EXPECT_EQ(CFDictionaryGetCount(dictionary.ref), 2);
    EXPECT_EQ(CFDictionaryGetValue(dictionary.ref, b.ref), kCFNull);
    const void* keys[2];
    CFDictionaryGetKeysAndValues(dictionary.ref, keys, nullptr);
    EXPECT_EQ(keys[0], b.ref);
    EXPECT_EQ(keys[1], a.ref);
    // The count of 2 is the test's reference plus the dictionary's retain of the key.
    EXPECT_EQ(CFGetRetainCount(b.ref), 2);
    // Removal works through an equal key and releases the stored key b.
    CFDictionaryRemoveValue(dictionary.ref, sameB.ref);
    EXPECT_EQ(CFGetRetainCount(b.ref), 1);
    EXPECT_FALSE(CFDictionaryContainsKey(dictionary.ref, b.ref));
}

TEST(CoreFoundationCollections, DataCopiesAndEditsBytes) {
    const UInt8 bytes[] = {1, 2, 3, 4};
    Owned<CFMutableDataRef> data(CFDataCreateMutable(kCFAllocatorDefault, 0));
    CFDataAppendBytes(data.ref, bytes, 4);
    CFDataReplaceBytes(data.ref, CFRangeMake(1, 2), bytes, 1);
    // Appending gives 1 2 3 4. Replacing the range (1,2), that is 2 and 3, with the single byte 1
    // gives 1 1 4. Deleting the first byte leaves 1 4.
    CFDataDeleteBytes(data.ref, CFRangeMake(0, 1));
    ASSERT_EQ(CFDataGetLength(data.ref), 2);
    EXPECT_EQ(CFDataGetBytePtr(data.ref)[0], 1);
    EXPECT_EQ(CFDataGetBytePtr(data.ref)[1], 4);
    // A null byte pointer is accepted when the length is zero.
    Owned<CFDataRef> empty(CFDataCreate(kCFAllocatorDefault, nullptr, 0));
    EXPECT_EQ(CFDataGetLength(empty.ref), 0);
}

TEST(CoreFoundationObjectsDeathTest, ChangingAnImmutableObjectStops) {
    Owned<CFArrayRef> array(CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks));
    // Casting away const does not make the array mutable; the append aborts with a message naming
    // it immutable.
    EXPECT_DEATH(CFArrayAppendValue(const_cast<CFMutableArrayRef>(array.ref), kCFNull),
                 "immutable");
    EXPECT_DEATH(CFRetain(nullptr), "CFRetain was given a null reference");
}

TEST(CoreFoundationNumbers, ConvertAndReportLoss) {
    const double real = 2.5;
    Owned<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &real));
    EXPECT_TRUE(CFNumberIsFloatType(number.ref));
    EXPECT_EQ(CFNumberGetType(number.ref), kCFNumberFloat64Type);
    int whole = 0;
    // The value is truncated to 2, and false reports that the conversion lost information.
    EXPECT_FALSE(CFNumberGetValue(number.ref, kCFNumberIntType, &whole));  // rounded
    EXPECT_EQ(whole, 2);

    const long long big = 300;
    Owned<CFNumberRef> large(CFNumberCreate(kCFAllocatorDefault, kCFNumberLongLongType, &big));
    signed char small = 0;
    // 300 lies outside the signed 8-bit range of -128 to 127, so the result is false.
    EXPECT_FALSE(CFNumberGetValue(large.ref, kCFNumberSInt8Type, &small));
    double asDouble = 0;
    // A double holds 300 exactly, so this conversion reports no loss.
    EXPECT_TRUE(CFNumberGetValue(large.ref, kCFNumberFloat64Type, &asDouble));
    EXPECT_EQ(asDouble, 300.0);

    double nan = 0;
    // The return value is ignored; only the NaN result is checked.
    CFNumberGetValue(kCFNumberNaN, kCFNumberDoubleType, &nan);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(CoreFoundationBundles, ExportTheirDataSymbolsByName) {
    struct Case {
        const char* bundle;
        const char* symbol;
        const char* text;  // the exported string, or null for no string
    };
    const Case cases[] = {
        {"com.apple.CoreFoundation", "kUTTagClassOSType", "com.apple.ostype"},
        {"com.apple.CoreFoundation", "kUTTagClassNSPboardType", "com.apple.nspboard-type"},
        {"com.apple.CoreFoundation", "kUTTagClassFilenameExtension", "public.filename-extension"},
        {"com.apple.CoreFoundation", "kUTTagClassMIMEType", "public.mime-type"},
        {"com.apple.Cocoa", "NSGeneralPboard", "com.apple.pasteboard.clipboard"},
        {"com.apple.Cocoa", "NSFindPboard", "com.apple.pasteboard.find"},
        {"com.apple.Cocoa", "NSFontPboard", "com.apple.pasteboard.font"},
        {"com.apple.Cocoa", "NSRulerPboard", "com.apple.pasteboard.ruler"},
        {"com.apple.Cocoa", "NSDragPboard", "com.apple.pasteboard.drag"},
        {"com.apple.Cocoa", "kUTTagClassOSType", nullptr},
    };
    // Each case looks up the bundle by identifier and then the symbol by name. The returned
    // pointer is the address of the exported CFStringRef, so it is dereferenced to read the
    // string. A null text means that bundle does not export the name.
    for (const Case& c : cases) {
        OwnedString identifier(CFStringCreateWithUTF8(c.bundle));
        OwnedString symbol(CFStringCreateWithUTF8(c.symbol));
        CFBundleRef bundle = CFBundleGetBundleWithIdentifier(identifier.ref);
        ASSERT_NE(bundle, nullptr) << c.bundle;
        const auto* address =
            static_cast<const CFStringRef*>(CFBundleGetDataPointerForName(bundle, symbol.ref));
        if (c.text == nullptr) {
            EXPECT_EQ(address, nullptr) << c.symbol;
            continue;
        }
        ASSERT_NE(address, nullptr) << c.symbol;
        EXPECT_EQ(Text(*address), c.text);
    }
    // The exported tag class is the very object that the header declares.
    OwnedString coreFoundation(CFStringCreateWithUTF8("com.apple.CoreFoundation"));
    OwnedString osType(CFStringCreateWithUTF8("kUTTagClassOSType"));
    const void* tagClass = CFBundleGetDataPointerForName(
        CFBundleGetBundleWithIdentifier(coreFoundation.ref), osType.ref);
    // Pointer equality shows the lookup yields the same object that the header declares, not an
    // equal copy.
    EXPECT_EQ(*static_cast<const CFStringRef*>(tagClass), kUTTagClassOSType);

    OwnedString carbon(CFStringCreateWithUTF8("com.apple.Carbon"));
    OwnedString trueName(CFStringCreateWithUTF8("kCFBooleanTrue"));
    const void* found =
        CFBundleGetDataPointerForName(CFBundleGetBundleWithIdentifier(carbon.ref), trueName.ref);
    // kCFBooleanTrue is also found through the Carbon identifier.
    EXPECT_EQ(*static_cast<const CFBooleanRef*>(found), kCFBooleanTrue);
    OwnedString unknown(CFStringCreateWithUTF8("com.example.none"));
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(unknown.ref), nullptr);
}

TEST(CoreFoundationURLs, FileURLsMapToPathsOnlyOnThisMachine) {
    struct Case {
        const char* url;
        const char* path;  // null: no path
    };
    const Case cases[] = {
        {"file:///tmp/a%20b", "/tmp/a b"},
        {"file://localhost/tmp/x/", "/tmp/x"},
        {"file://LOCALHOST/", "/"},
        {"file://server/tmp/x", nullptr},
        {"http://localhost/tmp/x", nullptr},
        {"file:///tmp/a%00b", nullptr},  // a path is never cut at a NUL
    };
    // Paths come only from file URLs whose host is empty or localhost, in any case. Escapes such
    // as %20 are decoded, and a trailing slash is removed except from the root. An escaped NUL
    // makes the lookup fail.
    for (const Case& c : cases) {
        OwnedString text(CFStringCreateWithUTF8(c.url));
        Owned<CFURLRef> url(CFURLCreateWithString(kCFAllocatorDefault, text.ref, nullptr));
        ASSERT_NE(url.ref, nullptr) << c.url;
        UInt8 buffer[256];
        // The true argument resolves against the base URL. The buffer of 256 bytes holds every
        // expected path with its terminating NUL.
        const bool found = CFURLGetFileSystemRepresentation(url.ref, true, buffer, sizeof buffer);
        EXPECT_EQ(found, c.path != nullptr) << c.url;
        if (found && c.path) {
            EXPECT_EQ(reinterpret_cast<const char*>(buffer), std::string(c.path));
        }
    }
    OwnedString bad(CFStringCreateWithUTF8("file:///a b"));
    // An unescaped space makes the string invalid, so no URL is created and nothing needs
    // releasing.
    EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, bad.ref, nullptr), nullptr);
}

TEST(CoreFoundationURLs, PathsBecomeEscapedFileURLs) {
    const std::string path = "/tmp/50% #1?";
    // The true flag marks a directory, which adds a trailing slash. %, space, # and ? are each
    // escaped as %25, %20, %23 and %3F.
    Owned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
        static_cast<CFIndex>(path.size()), true));
    EXPECT_EQ(Text(CFURLGetString(url.ref)), "file:///tmp/50%25%20%231%3F/");
    // The POSIX path comes back unescaped and without the trailing slash, so it matches the
    // original path exactly.
    OwnedString back(CFURLCopyFileSystemPath(url.ref, kCFURLPOSIXPathStyle));
    EXPECT_EQ(Text(back.ref), path);

    OwnedString hfs(CFStringCreateWithUTF8("Disk:Users:a/b"));
    // HFS paths use ':' as the separator, and the leading component Disk is dropped. A '/' inside
    // a component becomes ':' in the URL, so "a/b" reads "a:b".
    Owned<CFURLRef> fromHFS(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, hfs.ref, kCFURLHFSPathStyle, false));
    EXPECT_EQ(Text(CFURLGetString(fromHFS.ref)), "file:///Users/a:b");
}

TEST(CoreFoundationURLs, RelativeURLsResolveAgainstTheirBase) {
    OwnedString baseText(CFStringCreateWithUTF8("http://user:pw@example.com:8080/a/b/c?q#f"));
    Owned<CFURLRef> base(CFURLCreateWithString(kCFAllocatorDefault, baseText.ref, nullptr));
    OwnedString relativeText(CFStringCreateWithUTF8("../d?x=%41"));
    Owned<CFURLRef> relative(
        CFURLCreateWithString(kCFAllocatorDefault, relativeText.ref, base.ref));
    // "../d" against /a/b/c starts from the directory /a/b/ and goes up to /a/, giving /a/d. The
    // base query and fragment are dropped, while user, password and port are kept.
    Owned<CFURLRef> absolute(CFURLCopyAbsoluteURL(relative.ref));
    EXPECT_EQ(Text(CFURLGetString(absolute.ref)), "http://user:pw@example.com:8080/a/d?x=%41");
    EXPECT_EQ(Text(CFURLGetString(relative.ref)), "../d?x=%41");
    // The relative URL keeps its own string. Its accessors, such as port, host and user, resolve
    // through this base.
    EXPECT_EQ(CFURLGetBaseURL(relative.ref), base.ref);
    EXPECT_EQ(CFURLGetPortNumber(relative.ref), 8080);
    OwnedString host(CFURLCopyHostName(relative.ref)), user(CFURLCopyUserName(relative.ref));
    OwnedString password(CFURLCopyPassword(relative.ref));
    OwnedString empty(CFStringCreateWithUTF8(""));
    // An empty string leaves no characters escaped, so %41 decodes to A.
    OwnedString query(CFURLCopyQueryString(relative.ref, empty.ref));
    EXPECT_EQ(Text(host.ref), "example.com");
    EXPECT_EQ(Text(user.ref), "user");
    EXPECT_EQ(Text(password.ref), "pw");
    EXPECT_EQ(Text(query.ref), "x=A");
    EXPECT_TRUE(CFURLCanBeDecomposed(relative.ref));
    OwnedString mail(CFStringCreateWithUTF8("mailto:someone"));
    Owned<CFURLRef> mailURL(CFURLCreateWithString(kCFAllocatorDefault, mail.ref, nullptr));
    // Without "//" after the scheme the URL has no parts to split, so it cannot be decomposed.
    EXPECT_FALSE(CFURLCanBeDecomposed(mailURL.ref));
}

TEST(CoreFoundationErrors, DescribeThemselves) {
    Owned<CFErrorRef> error(CFErrorCreate(kCFAllocatorDefault, kCFErrorDomainPOSIX, 2, nullptr));
    EXPECT_EQ(CFErrorGetCode(error.ref), 2);
    OwnedString description(CFErrorCopyDescription(error.ref));
    // The description names the POSIX domain as NSPOSIXErrorDomain, followed by the numeric code.
    EXPECT_EQ(Text(description.ref),
              "The operation couldn\xE2\x80\x99t be completed. (NSPOSIXErrorDomain error 2.)");
}

}  // namespace
