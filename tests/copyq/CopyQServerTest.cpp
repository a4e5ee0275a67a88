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
    static void SetUpTestSuite() { sServer = new CopyQTestServer(); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override { ASSERT_EQ(sServer->Failure(), ""); }

    static CopyQTestServer* sServer;
};

CopyQTestServer* CopyQServerTest::sServer = nullptr;

TEST_F(CopyQServerTest, AppendedItemsKeepTheirOrderAndEveryByte) {
    const CopyQServer server;
    const std::string tab = "Test/Order \"'$(x)&";
    const bool reversed = server.ReplaceTabs({tab}, {tab});
    EXPECT_EQ(server.CountItems({tab}), std::vector<long long>{0});

    const std::string data = std::string("one\0\xff\xfe two", 9) + "three";
    server.Append(tab,
                  {{{"text/plain", 0, 3}, {"application/x-bytes", 3, 6}}, {{"text/plain", 9, 5}}},
                  data, reversed);
    EXPECT_EQ(server.Append(tab, {{{"text/plain", 4, 0}}}, "last", reversed), 3u);

    const auto items = sServer->Items(tab);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].at("text/plain"), "one");
    EXPECT_EQ(items[0].at("application/x-bytes"), std::string("\0\xff\xfe two", 6));
    EXPECT_EQ(items[1].at("text/plain"), "three");
    EXPECT_EQ(items[2].at("text/plain"), "");
}

TEST_F(CopyQServerTest, RemovesOnlyTheNamedTabsAndCountsMissingOnesAsMinusOne) {
    const CopyQServer server;
    sServer->Copyq({"tab", "Mine", "add", "keep me"});
    server.ReplaceTabs({"Gone/A"}, {"Gone/A"});
    EXPECT_EQ(server.CountItems({"Gone/A"}), std::vector<long long>{0});
    server.ReplaceTabs({"Gone/A", "Gone/Never there"}, {});

    const auto state = server.State();
    EXPECT_NE(std::find(state.tabs.begin(), state.tabs.end(), "Mine"), state.tabs.end());
    EXPECT_EQ(std::find(state.tabs.begin(), state.tabs.end(), "Gone/A"), state.tabs.end());
    EXPECT_EQ(server.CountItems({"Mine", "Gone/A"}), (std::vector<long long>{1, -1}));
}

TEST_F(CopyQServerTest, MaxItemsIsCappedByCopyQ) {
    const CopyQServer server;
    EXPECT_EQ(server.SetMaxItems(300), 300u);
    EXPECT_EQ(server.State().maxItems, 300u);
    const std::size_t largest = server.SetMaxItems(100000000);
    EXPECT_LT(largest, 100000000u);
    EXPECT_EQ(server.State().maxItems, largest);
    server.SetMaxItems(200);
}

TEST_F(CopyQServerTest, WithoutARunningServerEveryCallAsksToStartCopyQ) {
    const std::string session = std::getenv("COPYQ_SESSION_NAME");
    ::setenv("COPYQ_SESSION_NAME", "ptnone", 1);
    const CopyQServer server;
    try {
        server.State();
        ADD_FAILURE() << "no server answered";
    } catch (const framework::IOException& error) {
        EXPECT_EQ(error.Message(), "start CopyQ first");
    }
    ::setenv("COPYQ_SESSION_NAME", session.c_str(), 1);
}

}  // namespace
