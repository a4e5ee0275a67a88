/*
 * Checks how PlanTabs splits each project's items into tabs of at most capacity items under a
 * prefix, and how BelowPrefix and UsablePrefix judge tab and prefix names. Describe turns a whole
 * plan into one string, so each case compares with a single expectation. Overflow tabs carry "
 * (n)" suffixes and must not collide with other projects' names.
 */
#include <gtest/gtest.h>

#include "copyq/TabPlan.h"

namespace {

using copyq::PlannedTab;
using copyq::PlanTabs;

// Each tab becomes "name=project@first+count;", where first is the item offset in the project and
// count is its size. For example, the first case gives "P/Work=Work@0+3;".
std::string Describe(const std::vector<PlannedTab>& plan) {
    std::string text;
    for (const auto& tab : plan)
        text += tab.name + "=" + tab.project + "@" + std::to_string(tab.first) + "+" +
                std::to_string(tab.count) + ";";
    return text;
}

TEST(TabPlan, ProjectsOverflowIntoNumberedTabsAndNamesNeverRepeat) {
    const struct {
        std::vector<copyq::ProjectSize> projects;
        std::size_t capacity;
        std::string plan;
    } cases[] = {
        {{{"Work", 3}}, 3, "P/Work=Work@0+3;"},
        {{{"Work", 7}}, 3, "P/Work=Work@0+3;P/Work (2)=Work@3+3;P/Work (3)=Work@6+1;"},
        {{{"Empty", 0}, {"One", 1}}, 3, "P/Empty=Empty@0+0;P/One=One@0+1;"},
        // A project named like another's overflow tab is numbered on, in either order.
        {{{"A", 4}, {"A (2)", 1}}, 2, "P/A=A@0+2;P/A (2)=A@2+2;P/A (2) (2)=A (2)@0+1;"},
        {{{"A (2)", 1}, {"A", 4}}, 2, "P/A (2)=A (2)@0+1;P/A=A@0+2;P/A (3)=A@2+2;"},
        {{{"Big", 10200}}, 10000, "P/Big=Big@0+10000;P/Big (2)=Big@10000+200;"},
    };
    // Seven items at capacity 3 give three tabs at offsets 0, 3 and 6 with counts 3, 3 and 1. An
    // empty project still gets one tab with count 0. When "A (2)" is already taken by A's overflow
    // tab, the later project becomes "A (2) (2)". When it comes first, A's overflow skips to "A
    // (3)".
    for (const auto& c : cases) EXPECT_EQ(Describe(PlanTabs("P", c.projects, c.capacity)), c.plan);
}

TEST(TabPlan, OnlyTabsBelowThePrefixAreReplacedAndPrefixesNeedAName) {
    // A match needs the exact prefix, then a slash, then a non-empty rest. The comparison is
    // case-sensitive and by whole segment, so "Pastellos/Work" and "pastello/Work" fail.
    EXPECT_TRUE(copyq::BelowPrefix("Pastello/Work", "Pastello"));
    EXPECT_TRUE(copyq::BelowPrefix("Pastello/Work/Old", "Pastello"));
    EXPECT_TRUE(copyq::BelowPrefix("My/Pastello/Work", "My/Pastello"));
    for (const char* tab :
         {"Pastello", "Pastello/", "Pastellos/Work", "&clipboard", "pastello/Work"})
        EXPECT_FALSE(copyq::BelowPrefix(tab, "Pastello")) << tab;

    for (const char* prefix : {"Pastello", "Old imports/Pastello", "a"})
        EXPECT_TRUE(copyq::UsablePrefix(prefix)) << prefix;
    // Empty segments are refused, whether they come from a leading slash, a trailing slash or a
    // doubled slash.
    for (const char* prefix : {"", "/", "/Pastello", "Pastello/", "A//B"})
        EXPECT_FALSE(copyq::UsablePrefix(prefix)) << prefix;
}

}  // namespace
