#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/Debugging.h"
#include "platform/framework/SystemLog.h"

namespace {

namespace fs = std::filesystem;

// Each test makes (or not) the log folder beside this executable and removes it again.
// CTest runs every test in a process of its own, possibly at the same time, so a test
// holds a lock on the folder's place while it runs. The log keeps its last error for the
// whole process, so every test logs messages of its own.
class LogFile : public testing::Test {
protected:
    void SetUp() override {
        const fs::path appFolder = framework::ApplicationFolder()->NativePath();
        mLogFolder = appFolder / "Pastello Converter.log";
        mLockFd =
            ::open((appFolder / "log-folder.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(mLockFd, 0);
        ASSERT_EQ(::flock(mLockFd, LOCK_EX), 0);
        fs::remove_all(mLogFolder);
        mPreviousDestination = framework::SetSystemLogDestination(
            [this](std::string_view message) { mSystemLog.emplace_back(message); });
    }
    void TearDown() override {
        framework::SetSystemLogDestination(mPreviousDestination);
        fs::remove_all(mLogFolder);
        if (mLockFd >= 0) ::close(mLockFd);  // releases the lock
    }

    void MakeLogFolder() { fs::create_directory(mLogFolder); }
    fs::path LogFilePath() const { return mLogFolder / "Snip.log"; }
    std::string LogFileText() const {
        std::ifstream in(LogFilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int LineCount() const {
        const std::string text = LogFileText();
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    fs::path mLogFolder;
    std::vector<std::string> mSystemLog;

private:
    int mLockFd = -1;
    framework::SystemLogDestination mPreviousDestination;
};

TEST_F(LogFile, WithoutLogFolderOnlyTheSystemLogHearsOfIt) {
    EXPECT_NO_THROW(Debugging::LogError("nothing to write to"));
    EXPECT_FALSE(fs::exists(mLogFolder));
    EXPECT_FALSE(fs::exists(mLogFolder.parent_path() / "Snip.log"));
    EXPECT_EQ(mSystemLog, std::vector<std::string>{"[Error] nothing to write to"});

    // Whether the folder is there is asked anew for every message, so once made it is used.
    MakeLogFolder();
    Debugging::LogError("now there is a folder");
    EXPECT_EQ(LineCount(), 1);
}

TEST_F(LogFile, LogFolderThatIsAFileIsSwallowed) {
    std::ofstream(mLogFolder) << "not a folder";
    EXPECT_NO_THROW(Debugging::LogError("folder is a file"));
    EXPECT_EQ(mSystemLog, std::vector<std::string>{"[Error] folder is a file"});
}

TEST_F(LogFile, LineLayout) {
    MakeLogFolder();
    Debugging::LogError("x\r\ny\rz  \t\r\n");
    Debugging::LogToFile("plain");
    Debugging::LogError("   ");

    const std::string stamp =
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \(v)" EXPECTED_SHORT_VERSION R"(\) )";
    const std::regex expected(stamp + R"(\[Error\] x\ny\nz\n)" + stamp + R"(plain\n)" + stamp +
                              R"(\[Error\]\n)");
    EXPECT_TRUE(std::regex_match(LogFileText(), expected)) << LogFileText();
    // The system log gets the trimmed message, its line endings as they were.
    EXPECT_EQ(mSystemLog, (std::vector<std::string>{"[Error] x\r\ny\rz", "plain", "[Error]"}));
}

TEST_F(LogFile, AnErrorRepeatedBackToBackIsWrittenOnce) {
    MakeLogFolder();
    const struct {
        std::vector<std::string> messages;
        int lines;
    } cases[] = {
        {{"repeat A", "repeat A"}, 1},
        {{"again A", "again B", "again A"}, 3},
        {{"case a", "case A", "CASE a"}, 1},
        // Letter case is ignored beyond ASCII too; other letters still differ.
        {{"\u00C9t\u00E9 failed", "\u00E9T\u00C9 FAILED", "\u00C9T\u00C9 failed"}, 1},
        {{"Stra\u00DFe", "STRASSE"}, 1},
        {{"\u00E9t\u00E9", "ete"}, 2},
        {{"bad \xFF", "bad \xFE"}, 2},  // bytes that are not UTF-8 are compared as they are
    };
    int total = 0;
    for (const auto& c : cases) {
        for (const auto& message : c.messages) Debugging::LogError(message);
        total += c.lines;
        EXPECT_EQ(LineCount(), total) << c.messages.front();
    }
}

TEST_F(LogFile, ExistingLogIsAppendedTo) {
    MakeLogFolder();
    std::ofstream(LogFilePath()) << "earlier line\n";
    Debugging::LogError("later line");
    const std::string text = LogFileText();
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u) << text;
    EXPECT_NE(text.find("[Error] later line\n"), std::string::npos) << text;
    EXPECT_EQ(LineCount(), 2);
}

TEST(DebugLog, DiscardsItsMessage) {
    std::vector<std::string> systemLog;
    const auto previous = framework::SetSystemLogDestination(
        [&](std::string_view message) { systemLog.emplace_back(message); });
    Debugging::DebugLog("No FolderItem for /nowhere");
    framework::SetSystemLogDestination(previous);
    EXPECT_TRUE(systemLog.empty());
}

}  // namespace
