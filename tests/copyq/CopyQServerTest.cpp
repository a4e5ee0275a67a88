/*
 * Drives CopyQServer's writing session against the suite's own CopyQ server and reads the results
 * back through CopyQTestServer. The tests cover the order and bytes of appended items, the removal
 * of tabs and the refusal of a non-empty one, renaming and unloading, the item limit, and the
 * error when no server answers. One CopyQTestServer is shared by every test of the suite, so tabs
 * left by one test stay for the next. Each test therefore writes under tab names of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CopyQTestServer.h"
#include "copyq/CopyQServer.h"
#include "platform/framework/RuntimeException.h"

namespace {

using copyq::CopyQServer;
using copyq_test::CopyQTestServer;

class CopyQServerTest : public testing::Test {
protected:
    // Started once for the whole suite, because bringing up the display and waiting for the copyq
    // server to answer can take up to a minute.
    static void SetUpTestSuite() { sServer = new CopyQTestServer(); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    // When suite set-up failed, every test stops here with the server's reason instead of failing
    // on each call.
    void SetUp() override { ASSERT_EQ(sServer->Failure(), ""); }

    static CopyQTestServer* sServer;
};

CopyQTestServer* CopyQServerTest::sServer = nullptr;

TEST_F(CopyQServerTest, AppendedItemsKeepTheirOrderAndEveryByte) {
    const CopyQServer server;
    const std::string tab = "Test/Order \"'$(x)&";
    const std::string other = "Test/Other";
    // The explicit length 9 keeps the embedded zero byte and cuts the first part to "one", a zero
    // byte, 0xff, 0xfe, a space, 't' and 'w'. "three" then sits at offsets 9 to 13.
    const std::string data = std::string("one\0\xff\xfe two", 9) + "three";
    {
        const auto session = server.StartWriting();
        copyq::Writing writing;
        // Removing before making lets both tabs be made empty whether or not they already exist. A
        // later test shows that making a tab which still holds items is refused.
        writing.removedTabs = {tab, other};
        writing.madeTabs = {tab, other};
        // Each format is a slice of the data, given as offset and length. The tab gets "one"
        // together with the 6 bytes from offset 3, then "three" from offset 9. The other tab gets
        // "three" as well.
        writing.appended = {
            {tab, {{{"text/plain", 0, 3}, {"application/x-bytes", 3, 6}}, {{"text/plain", 9, 5}}}},
            {other, {{{"text/plain", 9, 5}}}}};
        const auto written = session->Write(writing, data);
        // No tab was named in countedTabs, so no counts come back.
        EXPECT_TRUE(written.counts.empty());

        // A later request writes after the first, in another data file.
        copyq::Writing last;
        // The reversed value from the first reply is handed on to the next request in the same
        // session.
        last.reversed = written.reversed;
        // Offset 4 with length 0 in the 4-byte data "last" makes an item whose text is empty.
        last.appended = {{tab, {{{"text/plain", 4, 0}}}}};
        last.countedTabs = {tab, other, "Test/Never there"};
        // Counts follow countedTabs in order: 3 items in the tab, 1 in other, and -1 for a tab
        // that does not exist.
        EXPECT_EQ(session->Write(last, "last").counts, (std::vector<long long>{3, 1, -1}));
    }

    const auto items = sServer->Items(tab);
    ASSERT_EQ(items.size(), 3u);
    // The first item appended comes back as the top row.
    EXPECT_EQ(items[0].at("text/plain"), "one");
    EXPECT_EQ(items[0].at("application/x-bytes"), std::string("\0\xff\xfe two", 6));
    EXPECT_EQ(items[1].at("text/plain"), "three");
    EXPECT_EQ(items[2].at("text/plain"), "");
    EXPECT_EQ(sServer->Items(other).at(0).at("text/plain"), "three");
}

TEST_F(CopyQServerTest, RemovesOnlyTheNamedTabsAndRefusesATabThatIsNotEmpty) {
    const CopyQServer server;
    // A tab that the writing never names; it must survive the removal below.
    sServer->Copyq({"tab", "Mine", "add", "keep me"});
    const auto session = server.StartWriting();
    copyq::Writing make;
    make.madeTabs = {"Gone/A"};
    make.appended = {{"Gone/A", {{{"text/plain", 0, 1}}}}};
    session->Write(make, "x");

    copyq::Writing again;
    again.madeTabs = {"Gone/A"};
    try {
        // Gone/A already holds one item from the write above, so making it again is refused rather
        // than emptying it.
        session->Write(again, "");
        ADD_FAILURE() << "a tab with items was made anew";
    } catch (const framework::IOException& error) {
        EXPECT_EQ(error.Message(), "CopyQ's tab \"Gone/A\" is not empty");
    }

    copyq::Writing remove;
    // A tab that does not exist can be named for removal without causing an error.
    remove.removedTabs = {"Gone/A", "Gone/Never there"};
    remove.countedTabs = {"Mine", "Gone/A"};
    // Mine still counts its 1 item, while the removed Gone/A now counts -1.
    EXPECT_EQ(session->Write(remove, "").counts, (std::vector<long long>{1, -1}));
    const auto state = server.State();
    EXPECT_NE(std::find(state.tabs.begin(), state.tabs.end(), "Mine"), state.tabs.end());
}

TEST_F(CopyQServerTest, RenamesTabsAndSaysWhichUnloadedTabsExist) {
    const CopyQServer server;
    const auto session = server.StartWriting();
    copyq::Writing make;
    make.madeTabs = {"Moved/(new)/A"};
    make.appended = {{"Moved/(new)/A", {{{"text/plain", 0, 1}}}}};
    session->Write(make, "x");

    copyq::Writing rename;
    rename.renamedTabs = {{"Moved/(new)/A", "Moved/A"}};
    rename.unloadedTabs = {"Moved/A", "Moved/Never there"};
    // CopyQ's unload() names a tab that does not exist among those it unloaded.
    EXPECT_EQ(session->Write(rename, "").unloaded, (std::vector<std::string>{"Moved/A"}));
    // The item written under the old name moved along with the tab.
    ASSERT_EQ(sServer->Items("Moved/A").size(), 1u);
    EXPECT_EQ(sServer->Items("Moved/A")[0].at("text/plain"), "x");
    const auto tabs = server.State().tabs;
    EXPECT_EQ(std::find(tabs.begin(), tabs.end(), "Moved/(new)/A"), tabs.end());
}

TEST_F(CopyQServerTest, MaxItemsIsCappedByCopyQ) {
    const CopyQServer server;
    // SetMaxItems returns the limit that is now in effect; it equals the request when CopyQ
    // accepts that value.
    EXPECT_EQ(server.SetMaxItems(300), 300u);
    EXPECT_EQ(server.State().maxItems, 300u);
    // This request is far above what CopyQ allows, so the call returns CopyQ's own cap, and
    // State() then reports that cap.
    const std::size_t largest = server.SetMaxItems(100000000);
    EXPECT_LT(largest, 100000000u);
    EXPECT_EQ(server.State().maxItems, largest);
    // Leaves the shared server at 200 rather than at the cap.
    server.SetMaxItems(200);
}

TEST_F(CopyQServerTest, WithoutARunningServerEveryCallAsksToStartCopyQ) {
    // The suite's CopyQTestServer set this variable, so it is present here; the value is kept so
    // it can be restored afterwards.
    const std::string session = std::getenv("COPYQ_SESSION_NAME");
    ::setenv("COPYQ_SESSION_NAME", "ptnone", 1);
    const CopyQServer server;
    try {
        // Every call needs the server, so with a session name that no server uses, State() throws
        // IOException.
        server.State();
        ADD_FAILURE() << "no server answered";
    } catch (const framework::IOException& error) {
        EXPECT_EQ(error.Message(), "start CopyQ first");
    }
    ::setenv("COPYQ_SESSION_NAME", session.c_str(), 1);
}

}  // namespace
