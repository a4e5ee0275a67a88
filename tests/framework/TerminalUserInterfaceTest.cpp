/*
 * Drives TerminalUserInterface over string streams. Messages and alerts are written as lines, and
 * each consumes one input line. Choosers prompt "Folder: " or "File: " until a suitable path, a
 * blank line or the end of input, and a button's key is the letter after "&" in its caption.
 * RunApplication tests install the interface globally and reset it to nullptr so later tests do
 * not see it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/framework/TerminalUserInterface.h"
#include "support/TempFolder.h"

using framework::TerminalUserInterface;
using testing_support::TempFolder;

namespace {

class TerminalTest : public ::testing::Test {
protected:
    TerminalUserInterface WithInput(const std::string& text) {
        input.str(text);
        return TerminalUserInterface(input, output);
    }

    std::istringstream input;
    std::ostringstream output;
};

TEST_F(TerminalTest, MessageIsALineDismissedByAnyLineOrTheEndOfInput) {
    auto ui = WithInput("anything\nnext\n");
    ui.ShowMessage("Hello");
    ui.ShowMessage("Again");
    // Only two lines were given, so the third message is dismissed by the end of input, and no
    // line is left to read.
    ui.ShowMessage("At the end");
    EXPECT_EQ(output.str(), "Hello\nAgain\nAt the end\n");
    std::string rest;
    EXPECT_FALSE(std::getline(input, rest));
}

// The reason under a message (a store refused, a file that could not be written) is no less
// the user's to read than the message: each of its lines follows, indented under it.
TEST_F(TerminalTest, AnAlertShowsItsInformativeTextIndentedUnderItsText) {
    auto ui = WithInput("\n\n");
    ui.ShowAlert(framework::Alert{"Can't open DB at a.pl5", framework::Alert::Kind::Warning,
                                  "This file is not a Pastello store."});
    framework::Alert asked{"Export failed", framework::Alert::Kind::Warning, "one\ntwo"};
    asked.buttons = {"OK", "&Choose Another Store..."};
    // An empty line presses button 0, "OK", which is the default. The "&" before C makes "c" that
    // button's key and is dropped from the shown caption.
    EXPECT_EQ(ui.AskAlert(asked), 0u);
    EXPECT_EQ(output.str(),
              "Can't open DB at a.pl5\n  This file is not a Pastello store.\n"
              "Export failed\n  one\n  two\n(Enter: OK, c: Choose Another Store...)\n");
}

TEST_F(TerminalTest, FolderChooserRefusesWhatIsNoFolderAndResolvesRelativePaths) {
    TempFolder temp;
    testing_support::WriteFile(temp.Path() + "/file", "x");
    ::mkdir((temp.Path() + "/out").c_str(), 0777);
    const std::string link = temp.Path() + "/to-out";
    ASSERT_EQ(::symlink("out", link.c_str()), 0);

    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    // Lines in order: "file" and "missing" are refused and asked again, "out" resolves against the
    // current folder, "to-out" resolves through its link to the same folder, then the absolute
    // temporary path, then a blank line that cancels.
    auto ui = WithInput("file\nmissing\nout\nto-out\n" + temp.Path() + "\n\nnever read\n");
    const auto relative = ui.SelectFolder();
    const auto throughLink = ui.SelectFolder();
    const auto absolute = ui.SelectFolder();
    const auto cancelled = ui.SelectFolder();
    // The working folder is restored before any ASSERT can return early, so a failure cannot leave
    // it changed for later tests.
    std::filesystem::current_path(cwd);

    const std::string resolved = std::filesystem::canonical(temp.Path());
    ASSERT_FALSE(relative.IsNil());
    EXPECT_EQ(relative->NativePath(), resolved + "/out");
    EXPECT_EQ(throughLink->NativePath(), resolved + "/out");
    EXPECT_EQ(absolute->NativePath(), resolved);
    EXPECT_TRUE(cancelled.IsNil());
    // A refusal is written on the same line as its prompt. Accepted or cancelled answers add no
    // line end, so four bare prompts follow the two refusals.
    EXPECT_EQ(output.str(),
              "Folder: Not a folder: file\nFolder: Not a folder: missing\nFolder: Folder: Folder: "
              "Folder: ");
}

TEST_F(TerminalTest, FolderChooserTakesPathsAsUsersTypeOrDropThem) {
    TempFolder home;
    testing_support::HomeOverride homeOverride(home.Path());
    const std::string folder = home.Path() + "/My 'Clips'";
    std::filesystem::create_directory(folder);
    const std::string resolved = std::filesystem::canonical(folder);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'" + folder + "'", resolved},     // a drag and drop's quotes
        {"'" + folder + "' \t", resolved},  // and the blanks after them
        {"\"" + folder + "\"", resolved},
        {"~/My 'Clips'", resolved},
        {"~", std::filesystem::canonical(home.Path())},
        {folder, resolved},  // quotes inside a name stay
    };
    // One pair of matching quotes around the line is removed, along with the blanks after it. A
    // leading "~" stands for the home folder that HomeOverride set.
    for (const auto& [typed, chosen] : cases) {
        output.str("");
        auto ui = WithInput(typed + "\n");
        const auto result = ui.SelectFolder();
        ASSERT_FALSE(result.IsNil()) << typed << ": " << output.str();
        EXPECT_EQ(result->NativePath(), chosen) << typed;
    }
    // Only one matching pair is taken off, and "~" only at the start.
    auto ui = WithInput("'" + folder + "\"\nx~/My 'Clips'\n");
    // Mismatched quotes stay as typed, and "~" after "x" is literal, so both lines are refused,
    // each with one line end. The end of input then cancels.
    EXPECT_TRUE(ui.SelectFolder().IsNil());
    const std::string said = output.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
}

TEST_F(TerminalTest, AButtonIsPressedByItsLetterOrCaptionAndAnyOtherLinePressesTheDefault) {
    framework::Alert alert{"Gone"};
    alert.buttons = {"&Open Folder", "Close"};
    alert.defaultButton = 1;
    // "o" and "O" match the marked letter in either case, and the caption without "&" matches too.
    // An empty line, an unknown line or the partial "of" presses the default, button 1.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"o", 0}, {"O", 0}, {"Open Folder", 0}, {"", 1}, {"Close", 1}, {"x", 1}, {"of", 1},
    };
    for (const auto& [typed, pressed] : cases) {
        output.str("");
        auto ui = WithInput(typed + "\n");
        EXPECT_EQ(ui.AskAlert(alert), pressed) << typed;
        EXPECT_EQ(output.str(), "Gone\n(o: Open Folder, Enter: Close)\n");
    }
    output.str("");
    auto ui = WithInput("");
    EXPECT_EQ(ui.AskAlert(alert), 1u);  // the end of input
}

TEST_F(TerminalTest, FileChooserTakesAFileAndRefusesAFolder) {
    TempFolder temp;
    testing_support::WriteFile(temp.Path() + "/store.pl5", "x");
    auto ui = WithInput(temp.Path() + "\n'" + temp.Path() + "/store.pl5'\n\n");
    const auto chosen = ui.SelectFile({"Choose a Store", nullptr, {"Pastello stores (*.pl5)"}});
    ASSERT_FALSE(chosen.IsNil());
    EXPECT_EQ(chosen->NativePath(), std::filesystem::canonical(temp.Path() + "/store.pl5"));
    EXPECT_TRUE(ui.SelectFile({}).IsNil());
    EXPECT_EQ(output.str(), "File: Not a file: " + temp.Path() + "\nFile: File: ");
}

TEST_F(TerminalTest, EndOfInputCancelsTheChooser) {
    // The embedded NUL makes the line name no folder, so it is refused with the NUL echoed back,
    // and the end of input then cancels. The 37 bytes are 22 for "Folder: Not a folder: ", 7 for
    // the echoed line and 8 for the second prompt.
    auto ui = WithInput(std::string("/tmp\0x\n", 7));
    EXPECT_TRUE(ui.SelectFolder().IsNil());
    EXPECT_EQ(output.str(), std::string("Folder: Not a folder: /tmp\0x\nFolder: ", 37));
}

class QuittingWindow : public framework::Window {
public:
    explicit QuittingWindow(int code) : mCode(code) {}
    void Event_Open() override {
        ++opened;
        // A negative code opens the window without quitting, and the run then ends with 0.
        if (mCode >= 0) framework::Quit(mCode);
    }
    int opened = 0;

private:
    int mCode;
};

TEST_F(TerminalTest, RunOpensTheWindowOnceAndEndsWithTheQuitCode) {
    for (int code : {-1, 0, 3}) {
        auto ui = std::make_shared<TerminalUserInterface>(input, output);
        framework::SetUserInterface(ui);
        framework::Application app;
        QuittingWindow window(code);
        EXPECT_EQ(framework::RunApplication(app, window), code < 0 ? 0 : code);
        EXPECT_EQ(window.opened, 1);
    }
    framework::SetUserInterface(nullptr);
}

class FailingWindow : public framework::Window {
public:
    // RunApplication catches this exception, writes its class name and message to stderr, and
    // returns 1.
    void Event_Open() override { throw framework::NilObjectException("no cursor"); }
};

TEST_F(TerminalTest, AnUnhandledRuntimeErrorEndsTheRunWithCode1) {
    framework::SetUserInterface(std::make_shared<TerminalUserInterface>(input, output));
    framework::Application app;
    FailingWindow window;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(framework::RunApplication(app, window), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unhandled runtime error NilObjectException: no cursor\n");
    framework::SetUserInterface(nullptr);
}

}  // namespace
