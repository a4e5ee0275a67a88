/*
 * Tests the pasteboard server under the Pasteboard Manager through its Client interface. Clients
 * connected to one name share a pasteboard, the client that clears it owns it, and only the owner
 * writes. Flavor data is passed as shared, read-only Bytes. A flavor written with null data is a
 * promise, which the owner's keeper callback must fulfil when it is read or resolved. The
 * parameterized tests check how the server derives the other plain-text forms from the first
 * plain-text flavor written, and Listing reads an item back the way a reader would.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pasteboard/PasteboardServer.h"
#include "platform/pasteboard/PasteboardStatus.h"

namespace {

using namespace std::string_literals;
using pbserver::Bytes;
using pbserver::Client;
using pbserver::Flavor;
using pbserver::ItemID;

// Wraps bytes in shared, read-only storage, the form in which the server passes flavor data.
Bytes B(std::string bytes) { return std::make_shared<const std::string>(std::move(bytes)); }

// Type, data and flags of every flavor of an item, as a reader finds them: the list of
// types, then each one's flags and, unless promised, its data.
std::vector<std::tuple<std::string, std::string, std::uint32_t>> Listing(Client& client,
                                                                         ItemID item) {
    std::vector<std::string_view> types;
    EXPECT_EQ(client.FlavorTypes(item, types), 0);
    std::vector<std::tuple<std::string, std::string, std::uint32_t>> listing;
    // Copied: a promise kept on reading changes the item, and with it the views.
    for (const std::string& type : std::vector<std::string>(types.begin(), types.end())) {
        std::uint32_t flags = 0;
        EXPECT_EQ(client.FlavorFlags(item, type, flags), 0);
        Bytes data;
        if (!(flags & pbserver::kFlavorPromised)) {
            EXPECT_EQ(client.FlavorData(item, type, data), 0);
        }
        // Promised flavors show "<promised>" in place of data. The promised bit is cleared so that
        // expectations compare only the other flags.
        listing.emplace_back(type, data ? *data : "<promised>", flags & ~pbserver::kFlavorPromised);
    }
    return listing;
}

TEST(PasteboardServer, ClientsOfOneNameShareThePasteboard) {
    auto writer = Client::ConnectUnique();
    auto reader = Client::Connect(writer->Name());
    // Clear on this fresh pasteboard returns 1. After that clear and one put, the reader's change
    // count is also 1.
    EXPECT_EQ(writer->Clear(), 1);
    ASSERT_EQ(writer->PutFlavor(7, "com.example.a", B("x"), 0), 0);
    ASSERT_EQ(reader->ItemCount(), 1u);
    ItemID item = 0;
    ASSERT_EQ(reader->ItemAt(1, item), 0);
    EXPECT_EQ(item, 7u);
    EXPECT_EQ(reader->ChangeCount(), 1);

    EXPECT_NE(Client::ConnectUnique()->Name(), writer->Name());
    // An empty name gives no client.
    EXPECT_EQ(Client::Connect(""), nullptr);
}

TEST(PasteboardServer, FlavorsKeepTheirFirstPlaceAndTakeNewData) {
    auto client = Client::ConnectUnique();
    client->Clear();
    const ItemID item = client->AddItem().value();
    ASSERT_TRUE(client->WriteFlavor(item, "com.example.a", B("1")));
    ASSERT_TRUE(client->WriteFlavor(item, "com.example.b", B("2")));
    // Types match without regard to case. Unlike PutFlavor, which refuses a duplicate, WriteFlavor
    // replaces the data. The first spelling and position are kept, giving "a"=3 followed by "b"=2.
    ASSERT_TRUE(client->WriteFlavor(item, "COM.example.A", B("3")));
    using L = decltype(Listing(*client, item));
    EXPECT_EQ(Listing(*client, item), (L{{"com.example.a", "3", 0}, {"com.example.b", "2", 0}}));
}

TEST(PasteboardServer, DataIsSharedNotCopied) {
    auto client = Client::ConnectUnique();
    client->Clear();
    const Bytes data = B("shared");
    ASSERT_EQ(client->PutFlavor(1, "com.example.a", data, 0), 0);
    Bytes read;
    ASSERT_EQ(client->FlavorData(1, "com.example.a", read), 0);
    // The reader gets the same buffer that was written, not a copy.
    EXPECT_EQ(read.get(), data.get());
}

TEST(PasteboardServer, FailuresGiveTheirStatus) {
    auto owner = Client::ConnectUnique();
    auto other = Client::Connect(owner->Name());
    owner->Clear();
    ASSERT_EQ(owner->PutFlavor(1, "com.example.a", B("x"), 0), 0);

    ItemID item = 0;
    Bytes data;
    std::uint32_t flags = 0;
    std::vector<Flavor> flavors;
    std::vector<std::string_view> types;
    EXPECT_EQ(owner->ItemAt(0, item), badPasteboardIndexErr);
    EXPECT_EQ(owner->ItemAt(2, item), badPasteboardIndexErr);
    EXPECT_EQ(owner->Flavors(2, flavors), badPasteboardItemErr);
    EXPECT_EQ(owner->FlavorTypes(2, types), badPasteboardItemErr);
    EXPECT_EQ(owner->FlavorData(2, "com.example.a", data), badPasteboardItemErr);
    EXPECT_EQ(owner->FlavorData(1, "com.example.b", data), badPasteboardFlavorErr);
    EXPECT_EQ(owner->FlavorFlags(1, "com.example.b", flags), badPasteboardFlavorErr);
    // A second put of an existing type fails with duplicatePasteboardFlavorErr; an empty type
    // gives paramErr.
    EXPECT_EQ(owner->PutFlavor(1, "com.example.a", B("y"), 0), duplicatePasteboardFlavorErr);
    EXPECT_EQ(owner->PutFlavor(1, "", B("y"), 0), paramErr);
    EXPECT_EQ(other->PutFlavor(1, "com.example.b", B("y"), 0), notPasteboardOwnerErr);
    // AddItem returns an empty optional for a client that does not own the pasteboard.
    EXPECT_FALSE(other->AddItem());

    // Clearing moves the ownership: the former owner may no longer write.
    other->Clear();
    EXPECT_FALSE(owner->IsOwner());
    EXPECT_EQ(owner->PutFlavor(1, "com.example.a", B("x"), 0), notPasteboardOwnerErr);
    EXPECT_FALSE(owner->WriteFlavor(1, "com.example.a", B("x")));
}

TEST(PasteboardServer, SynchronizeReportsChangesByOthersOnly) {
    auto self = Client::ConnectUnique();
    auto other = Client::Connect(self->Name());
    self->Clear();
    self->PutFlavor(1, "com.example.a", B("x"), 0);
    EXPECT_FALSE(self->Synchronize());

    other->Clear();
    other->PutFlavor(1, "com.example.a", B("y"), 0);
    // Synchronize compares against changes made by others since the last call, so this client's
    // own later clear does not hide the change the other client made.
    self->Clear();  // its own change does not hide the other's
    EXPECT_TRUE(self->Synchronize());
    EXPECT_FALSE(self->Synchronize());
    EXPECT_TRUE(other->Synchronize());
}

TEST(PasteboardServer, PromisesAreKeptByTheirKeeper) {
    auto owner = Client::ConnectUnique();
    auto reader = Client::Connect(owner->Name());
    owner->Clear();
    ASSERT_EQ(owner->PutFlavor(1, "com.example.a", nullptr, 4), 0);
    ASSERT_EQ(owner->PutFlavor(1, "com.example.b", nullptr, 0), 0);
    // A flavor that is still promised counts as present, so a second promise for it is a
    // duplicate.
    EXPECT_EQ(owner->PutFlavor(1, "com.example.a", nullptr, 0), duplicatePasteboardFlavorErr);
    Bytes data;
    EXPECT_EQ(reader->FlavorData(1, "com.example.a", data), noPasteboardPromiseKeeperErr);

    std::vector<std::string> asked;
    owner->SetPromiseKeeper([&](ItemID item, const std::string& type) {
        asked.push_back(type);
        // A status the keeper returns is passed through to the reader as it is, here -1.
        if (type == "com.example.b") return pbserver::Status{-1};
        return owner->PutFlavor(item, type, B("kept"), 0);
    });
    ASSERT_EQ(reader->FlavorData(1, "com.example.a", data), 0);
    EXPECT_EQ(*data, "kept");
    EXPECT_EQ(reader->FlavorData(1, "com.example.b", data), -1);
    EXPECT_EQ(asked, (std::vector<std::string>{"com.example.a", "com.example.b"}));

    // A keeper that reports success without keeping the promise.
    owner->SetPromiseKeeper([](ItemID, const std::string&) { return pbserver::Status{0}; });
    // A keeper that succeeds but writes nothing leaves the flavor without data, and the read
    // reports badPasteboardFlavorErr.
    EXPECT_EQ(reader->FlavorData(1, "com.example.b", data), badPasteboardFlavorErr);
    owner.reset();
    // The keeper belongs to the owning client, so destroying that client leaves no one to keep the
    // promise.
    EXPECT_EQ(reader->FlavorData(1, "com.example.b", data), noPasteboardPromiseKeeperErr);
}

TEST(PasteboardServer, ResolvePromisesKeepsEveryOpenPromise) {
    auto owner = Client::ConnectUnique();
    owner->Clear();
    owner->PutFlavor(1, "com.example.a", nullptr, 0);
    owner->PutFlavor(2, "com.example.b", nullptr, 0);
    // Resolving with no keeper set fails instead of leaving the promises open without error.
    EXPECT_EQ(owner->ResolvePromises(), noPasteboardPromiseKeeperErr);
    owner->SetPromiseKeeper([&](ItemID item, const std::string& type) {
        return owner->PutFlavor(item, type, B(type), 0);
    });
    EXPECT_EQ(owner->ResolvePromises(), 0);
    using L = decltype(Listing(*owner, 1));
    // Item 2's promise was kept with its own type name as data, so it now reads as ordinary data
    // with flags of 0.
    EXPECT_EQ(Listing(*owner, 2), (L{{"com.example.b", "com.example.b", 0}}));
}

// The system's plain-text translations, by the flavors an item was written with.
struct TranslationCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> written;
    std::vector<std::pair<std::string, std::string>> translated;
};

const std::string kUTF8 = "public.utf8-plain-text";
const std::string kUTF16 = "public.utf16-plain-text";
const std::string kExternal = "public.utf16-external-plain-text";
const std::string kMacRoman = "com.apple.traditional-mac-plain-text";

class PlainTextTranslation : public testing::TestWithParam<TranslationCase> {};

TEST_P(PlainTextTranslation, FollowsTheWrittenFlavors) {
    const TranslationCase& c = GetParam();
    auto client = Client::ConnectUnique();
    client->Clear();
    for (const auto& [type, bytes] : c.written)
        ASSERT_EQ(client->PutFlavor(1, type, B(bytes), 0), 0);

    // Expected listing: the written flavors with flags of 0, then the translations, each flagged
    // kFlavorSystemTranslated.
    decltype(Listing(*client, 1)) expected;
    for (const auto& [type, bytes] : c.written) expected.emplace_back(type, bytes, 0);
    for (const auto& [type, bytes] : c.translated) {
        expected.emplace_back(type, bytes, pbserver::kFlavorSystemTranslated);
    }
    EXPECT_EQ(Listing(*client, 1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    PasteboardServer, PlainTextTranslation,
    testing::Values(
        TranslationCase{"FromUTF8",
                        {{kUTF8, "H\xC3\xA9\r\n"}},
                        {{kUTF16, "H\0\xE9\0\r\0\n\0"s},
                         {kExternal, "\xFF\xFEH\0\xE9\0\r\0\n\0"s},
                         {kMacRoman, "H\x8E\r\n"}}},
        TranslationCase{"MacRomanQuestionMark",
                        {{kUTF8,
                          "a\xE2\x86\x92"
                          "b"}},
                        {{kUTF16,
                          "a\0\x92\x21"
                          "b\0"s},
                         {kExternal,
                          "\xFF\xFE"
                          "a\0\x92\x21"
                          "b\0"s},
                         {kMacRoman, "a?b"}}},
        TranslationCase{"FromUTF16LE",
                        {{kUTF16, "H\0i\0"s}},
                        {{kUTF8, "Hi"}, {kExternal, "\xFF\xFEH\0i\0"s}, {kMacRoman, "Hi"}}},
        TranslationCase{"ExternalWithoutMarkIsBigEndian",
                        {{kExternal, "\0H\0i"s}},
                        {{kUTF8, "Hi"}, {kUTF16, "H\0i\0"s}, {kMacRoman, "Hi"}}},
        TranslationCase{"ExternalBigEndianMark",
                        {{kExternal, "\xFE\xFF\0H"s}},
                        {{kUTF8, "H"}, {kUTF16, "H\0"s}, {kMacRoman, "H"}}},
        TranslationCase{"ExternalLittleEndianMark",
                        {{kExternal, "\xFF\xFEH\0"s}},
                        {{kUTF8, "H"}, {kUTF16, "H\0"s}, {kMacRoman, "H"}}},
        TranslationCase{"FromMacRoman",
                        {{kMacRoman, "\x8E"}},
                        {{kUTF8, "\xC3\xA9"}, {kUTF16, "\xE9\0"s}, {kExternal, "\xFF\xFE\xE9\0"s}}},
        TranslationCase{"FirstPlainTextWrittenIsTheSource",
                        {{"public.rtf", "{\\rtf1}"}, {kUTF16, "A\0"s}, {kMacRoman, "B"}},
                        {{kUTF8, "A"},
                         {kExternal,
                          "\xFF\xFE"
                          "A\0"s}}},
        // No text, no translations: each would hold nothing, or a byte order mark alone.
        TranslationCase{"EmptyTextGivesNone", {{kUTF8, ""}}, {}},
        TranslationCase{"ByteOrderMarkAloneGivesNone", {{kExternal, "\xFF\xFE"}}, {}},
        TranslationCase{"InvalidUTF8GivesNone", {{kUTF8, "\xFF"}}, {}},
        TranslationCase{"OddUTF16GivesNone", {{kUTF16, "H\0i"s}}, {}},
        TranslationCase{"LoneSurrogateGivesNone",
                        {{kUTF16,
                          "\0\xD8"
                          "a\0"s}},
                        {}},
        TranslationCase{"EncodedSurrogateGivesNone", {{kUTF8, "\xED\xA0\x80"}}, {}},
        TranslationCase{"OverlongUTF8GivesNone", {{kUTF8, "\xC0\x80"}}, {}},
        TranslationCase{"TruncatedUTF8GivesNone", {{kUTF8, "a\xE6\x97"}}, {}},
        TranslationCase{"NoPlainTextGivesNone", {{"public.rtf", "x"}}, {}}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

TEST(PasteboardServer, TranslationsFollowLaterWrites) {
    auto client = Client::ConnectUnique();
    client->Clear();
    // A promised plain-text flavor written first stays the source, so while it is unkept no
    // translations are made, even though UTF-8 with data follows it.
    client->PutFlavor(1, kUTF16, nullptr, 0);
    ASSERT_EQ(client->PutFlavor(1, kUTF8, B("x"), 0), 0);
    using L = decltype(Listing(*client, 1));
    // The first plain-text flavor is still promised: no translations yet.
    EXPECT_EQ(Listing(*client, 1), (L{{kUTF16, "<promised>", 0}, {kUTF8, "x", 0}}));
    // Keeping the promise with "y\0" makes UTF-16 a real source, and the translations appear, for
    // example "y" in the traditional Mac form.
    ASSERT_EQ(client->PutFlavor(1, kUTF16, B("y\0"s), 0), 0);
    Bytes data;
    ASSERT_EQ(client->FlavorData(1, kMacRoman, data), 0);
    EXPECT_EQ(*data, "y");
    std::uint32_t flags = 0;
    ASSERT_EQ(client->FlavorFlags(1, kExternal, flags), 0);
    EXPECT_EQ(flags, pbserver::kFlavorSystemTranslated);
}

// One text in each plain-text form; written as any of them, an item translates to the
// others, byte for byte. Repeated, a text crosses the chunks that conversions work in.
struct ScriptCase {
    const char* name;
    std::string utf8, utf16le, macRoman;  // the external form is FF FE and utf16le
    bool macRomanHoldsIt;                 // false when MacRoman shows "?" for some of it
    int repeat = 1;
};

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// Swaps the bytes of each two-byte unit, turning little-endian UTF-16 into big-endian. A trailing
// odd byte is left where it is.
std::string SwappedPairs(std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

class ScriptTranslation : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTranslation, EveryFormTranslatesToTheOthers) {
    const ScriptCase& c = GetParam();
    const std::string utf16 = Repeated(c.utf16le, c.repeat);
    const std::vector<std::pair<std::string, std::string>> forms = {
        {kUTF8, Repeated(c.utf8, c.repeat)},
        {kUTF16, utf16},
        {kExternal, "\xFF\xFE" + utf16},
        {kMacRoman, Repeated(c.macRoman, c.repeat)}};
    // The written bytes of each source: every form, and the external form's other orders.
    std::vector<std::pair<std::string, std::string>> sources = {
        forms[0],
        forms[1],
        forms[2],
        {kExternal, SwappedPairs(utf16)},
        {kExternal, "\xFE\xFF" + SwappedPairs(utf16)}};
    if (c.macRomanHoldsIt) sources.push_back(forms[3]);

    for (const auto& [sourceType, sourceBytes] : sources) {
        SCOPED_TRACE(sourceType);
        auto client = Client::ConnectUnique();
        client->Clear();
        ASSERT_EQ(client->PutFlavor(1, sourceType, B(sourceBytes), 0), 0);
        decltype(Listing(*client, 1)) expected = {{sourceType, sourceBytes, 0}};
        // The source comes first, then every other form in the order of forms. For an external
        // source, the external form is skipped, so the differing input bytes are never compared
        // with its canonical form.
        for (const auto& [type, bytes] : forms) {
            if (type != sourceType)
                expected.emplace_back(type, bytes, pbserver::kFlavorSystemTranslated);
        }
        EXPECT_EQ(Listing(*client, 1), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PasteboardServer, ScriptTranslation,
    testing::Values(
        ScriptCase{"LineBreaksAndNul", "a\r\nb\rc\n\0"s, "a\0\r\0\n\0b\0\r\0c\0\n\0\0\0"s,
                   "a\r\nb\rc\n\0"s, true},
        ScriptCase{"AccentedLatin", "\xC3\xA9\xC3\x9F\xE2\x82\xAC", "\xE9\0\xDF\0\xAC\x20"s,
                   "\x8E\xA7\xDB", true},
        // MacRoman's 0xF0 is a private-use character.
        ScriptCase{"MacRomanPrivateUse", "\xEE\x80\x9E", "\x1E\xE0", "\xF0", true},
        ScriptCase{"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE5\x65\x2C\x67", "??", false},
        // One "?" for a character outside the Basic Multilingual Plane, not one per unit.
        ScriptCase{"Emoji", "\xF0\x9F\x98\x80", "\x3D\xD8\x00\xDE"s, "?", false},
        ScriptCase{"MixedAcrossChunks", "a\xF0\x9F\x98\x80\xC3\xA9\xE6\x97\xA5",
                   "a\0\x3D\xD8\x00\xDE\xE9\0\xE5\x65"s, "a?\x8E?", false, 5001}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

TEST(PasteboardServer, TranslationsAreMadeWhenReadAndNotKept) {
    auto client = Client::ConnectUnique();
    client->Clear();
    ASSERT_EQ(client->PutFlavor(1, kUTF8, B("text"), 0), 0);

    Bytes first, second;
    ASSERT_EQ(client->FlavorData(1, kUTF16, first), 0);
    // A use count of 1 shows that the server keeps no reference to the translation; it is built
    // anew for each read.
    EXPECT_EQ(first.use_count(), 1);  // the reader's alone
    // The type is looked up without regard to case. The second read gives a separate buffer with
    // equal bytes.
    ASSERT_EQ(client->FlavorData(1, "PUBLIC.UTF16-plain-TEXT", second), 0);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(*first, *second);

    // The Cocoa view's list names them, without data.
    std::vector<Flavor> flavors;
    ASSERT_EQ(client->Flavors(1, flavors), 0);
    // One written flavor and three translations. The translations are listed with no data and the
    // kFlavorSystemTranslated flag, with the traditional Mac form last.
    ASSERT_EQ(flavors.size(), 4u);
    EXPECT_EQ(flavors[3].type, kMacRoman);
    EXPECT_EQ(flavors[3].data, nullptr);
    EXPECT_EQ(flavors[3].flags, pbserver::kFlavorSystemTranslated);
}

}  // namespace
