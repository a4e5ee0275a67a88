/*
 * Checks the menu tree MenuBar1 builds, by name, caption, shortcut and order, and the fixed
 * settings and item accessors of Window1, which uses the shared MenuBar1 instance.
 */
#include <gtest/gtest.h>

#include "shell/MenuBar1.h"
#include "shell/Window1.h"

namespace {

TEST(MenuBar1Test, FileAndEditMenusInOrder) {
    MenuBar1 bar;
    struct Entry {
        std::string name, caption, shortcut;
        bool operator==(const Entry&) const = default;
    };
    // Lists one level of children and checks along the way that each is auto-enabled.
    auto entries = [](const framework::MenuItem& menu) {
        std::vector<Entry> list;
        for (const auto& item : menu.Children()) {
            EXPECT_TRUE(item->AutoEnable) << item->Name;
            list.push_back({item->Name, item->Caption, item->Shortcut});
        }
        return list;
    };
    EXPECT_EQ(entries(bar),
              (std::vector<Entry>{{"FileMenu", "&File", ""}, {"EditMenu", "&Edit", ""}}));
    EXPECT_EQ(entries(*bar.Child("FileMenu")),
              (std::vector<Entry>{{"FileIndexExportFolder", "&Index an Export Folder\u2026", ""},
                                  {"UntitledSeparator", "-", ""},
                                  {"FileQuit", "&Quit", "Cmd+Q"}}));
    // The index command has an action attached.
    EXPECT_TRUE(bar.Child("FileIndexExportFolder")->Action);
    // FileQuit is the quit item; the loop at the end checks that no Edit item is one.
    EXPECT_TRUE(bar.Child("FileQuit")->IsQuitItem());
    EXPECT_EQ(entries(*bar.Child("EditMenu")), (std::vector<Entry>{
                                                   {"EditUndo", "&Undo", "Cmd+Z"},
                                                   {"UntitledMenu1", "-", ""},
                                                   {"EditCut", "Cu&t", "Cmd+X"},
                                                   {"EditCopy", "&Copy", "Cmd+C"},
                                                   {"EditPaste", "&Paste", "Cmd+V"},
                                                   {"EditClear", "&Delete", ""},
                                                   {"UntitledMenu0", "-", ""},
                                                   {"EditSelectAll", "Select &All", "Cmd+A"},
                                               }));
    for (const auto& item : bar.Child("EditMenu")->Children()) EXPECT_FALSE(item->IsQuitItem());
}

TEST(Window1Test, SettingsSharedMenuBarAndItemAccessors) {
    Window1 window;
    // The window takes the shared instance, so it is released at the end of the test.
    EXPECT_EQ(window.MenuBar, MenuBar1::Instance());
    EXPECT_EQ(window.Title, "Untitled");
    EXPECT_EQ(std::make_pair(window.Width, window.Height), std::make_pair(600, 400));
    EXPECT_EQ(std::make_pair(window.MinWidth, window.MinHeight), std::make_pair(64, 64));
    EXPECT_EQ(std::make_pair(window.MaxWidth, window.MaxHeight), std::make_pair(32000, 32000));
    EXPECT_FALSE(window.MaximizeButton);
    EXPECT_TRUE(window.Resizeable && window.CloseButton && window.MinimizeButton && window.Visible);
    EXPECT_FALSE(window.FullScreen || window.HasBackColor || window.Composite);

    const std::pair<std::shared_ptr<framework::MenuItem>, const char*> accessors[] = {
        {window.EditMenu(), "EditMenu"},
        {window.EditSelectAll(), "EditSelectAll"},
        {window.UntitledMenu0(), "UntitledMenu0"},
        {window.EditClear(), "EditClear"},
        {window.EditPaste(), "EditPaste"},
        {window.EditCopy(), "EditCopy"},
        {window.EditCut(), "EditCut"},
        {window.UntitledMenu1(), "UntitledMenu1"},
        {window.EditUndo(), "EditUndo"},
        {window.FileMenu(), "FileMenu"},
        {window.FileQuit(), "FileQuit"},
    };
    // Each accessor must return an item, and the item must carry the name it is listed with.
    for (const auto& [item, name] : accessors) {
        ASSERT_TRUE(item) << name;
        EXPECT_EQ(item->Name, name);
    }
    MenuBar1::ReleaseInstance();
}

}  // namespace
