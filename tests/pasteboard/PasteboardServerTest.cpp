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

Bytes B(std::string bytes) { return std::make_shared<const std::string>(std::move(bytes)); }

// Type, data and flags of every flavor of an item, as one comparable list.
std::vector<std::tuple<std::string, std::string, std::uint32_t>> Listing(const Client& client,
                                                                         ItemID item) {
    std::vector<Flavor> flavors;
    EXPECT_EQ(client.Flavors(item, flavors), 0);
    std::vector<std::tuple<std::string, std::string, std::uint32_t>> listing;
    for (const Flavor& flavor : flavors) {
        listing.emplace_back(flavor.type, flavor.data ? *flavor.data : "<promised>", flavor.flags);
    }
    return listing;
}

TEST(PasteboardServer, ClientsOfOneNameShareThePasteboard) {
    auto writer = Client::ConnectUnique();
    auto reader = Client::Connect(writer->Name());
    EXPECT_EQ(writer->Clear(), 1);
    ASSERT_EQ(writer->PutFlavor(7, "com.example.a", B("x"), 0), 0);
    ASSERT_EQ(reader->ItemCount(), 1u);
    ItemID item = 0;
    ASSERT_EQ(reader->ItemAt(1, item), 0);
    EXPECT_EQ(item, 7u);
    EXPECT_EQ(reader->ChangeCount(), 1);

    EXPECT_NE(Client::ConnectUnique()->Name(), writer->Name());
    EXPECT_EQ(Client::Connect(""), nullptr);
}

TEST(PasteboardServer, FlavorsKeepTheirFirstPlaceAndTakeNewData) {
    auto client = Client::ConnectUnique();
    client->Clear();
    const ItemID item = client->AddItem().value();
    ASSERT_TRUE(client->WriteFlavor(item, "com.example.a", B("1")));
    ASSERT_TRUE(client->WriteFlavor(item, "com.example.b", B("2")));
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
    EXPECT_EQ(owner->ItemAt(0, item), badPasteboardIndexErr);
    EXPECT_EQ(owner->ItemAt(2, item), badPasteboardIndexErr);
    EXPECT_EQ(owner->Flavors(2, flavors), badPasteboardItemErr);
    EXPECT_EQ(owner->FlavorData(2, "com.example.a", data), badPasteboardItemErr);
    EXPECT_EQ(owner->FlavorData(1, "com.example.b", data), badPasteboardFlavorErr);
    EXPECT_EQ(owner->FlavorFlags(1, "com.example.b", flags), badPasteboardFlavorErr);
    EXPECT_EQ(owner->PutFlavor(1, "com.example.a", B("y"), 0), duplicatePasteboardFlavorErr);
    EXPECT_EQ(owner->PutFlavor(1, "", B("y"), 0), paramErr);
    EXPECT_EQ(other->PutFlavor(1, "com.example.b", B("y"), 0), notPasteboardOwnerErr);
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
    EXPECT_EQ(owner->PutFlavor(1, "com.example.a", nullptr, 0), duplicatePasteboardFlavorErr);
    Bytes data;
    EXPECT_EQ(reader->FlavorData(1, "com.example.a", data), noPasteboardPromiseKeeperErr);

    std::vector<std::string> asked;
    owner->SetPromiseKeeper([&](ItemID item, const std::string& type) {
        asked.push_back(type);
        if (type == "com.example.b") return pbserver::Status{-1};
        return owner->PutFlavor(item, type, B("kept"), 0);
    });
    ASSERT_EQ(reader->FlavorData(1, "com.example.a", data), 0);
    EXPECT_EQ(*data, "kept");
    EXPECT_EQ(reader->FlavorData(1, "com.example.b", data), -1);
    EXPECT_EQ(asked, (std::vector<std::string>{"com.example.a", "com.example.b"}));

    // A keeper that reports success without keeping the promise.
    owner->SetPromiseKeeper([](ItemID, const std::string&) { return pbserver::Status{0}; });
    EXPECT_EQ(reader->FlavorData(1, "com.example.b", data), badPasteboardFlavorErr);
    owner.reset();
    EXPECT_EQ(reader->FlavorData(1, "com.example.b", data), noPasteboardPromiseKeeperErr);
}

TEST(PasteboardServer, ResolvePromisesKeepsEveryOpenPromise) {
    auto owner = Client::ConnectUnique();
    owner->Clear();
    owner->PutFlavor(1, "com.example.a", nullptr, 0);
    owner->PutFlavor(2, "com.example.b", nullptr, 0);
    EXPECT_EQ(owner->ResolvePromises(), noPasteboardPromiseKeeperErr);
    owner->SetPromiseKeeper([&](ItemID item, const std::string& type) {
        return owner->PutFlavor(item, type, B(type), 0);
    });
    EXPECT_EQ(owner->ResolvePromises(), 0);
    using L = decltype(Listing(*owner, 1));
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
        TranslationCase{"NoPlainTextGivesNone", {{"public.rtf", "x"}}, {}}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

TEST(PasteboardServer, TranslationsFollowLaterWrites) {
    auto client = Client::ConnectUnique();
    client->Clear();
    client->PutFlavor(1, kUTF16, nullptr, 0);
    ASSERT_EQ(client->PutFlavor(1, kUTF8, B("x"), 0), 0);
    using L = decltype(Listing(*client, 1));
    // The first plain-text flavor is still promised: no translations yet.
    EXPECT_EQ(Listing(*client, 1), (L{{kUTF16, "<promised>", 0}, {kUTF8, "x", 0}}));
    ASSERT_EQ(client->PutFlavor(1, kUTF16, B("y\0"s), 0), 0);
    Bytes data;
    ASSERT_EQ(client->FlavorData(1, kMacRoman, data), 0);
    EXPECT_EQ(*data, "y");
    std::uint32_t flags = 0;
    ASSERT_EQ(client->FlavorFlags(1, kExternal, flags), 0);
    EXPECT_EQ(flags, pbserver::kFlavorSystemTranslated);
}

}  // namespace
