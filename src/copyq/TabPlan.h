#pragma once
// Which CopyQ tab each clipping of an export goes to.
//
// A project gets the tab "PREFIX/<project>" (CopyQ shows the "/" as a tree) and, when it holds
// more clippings than one tab may keep, continues in "PREFIX/<project> (2)", "(3)" and so on,
// in the export's order. No two tabs of a plan share a name: a project whose own name is
// already taken by another project's overflow tab is numbered on. A project without
// clippings still gets its (empty) tab, so that every project shows.

#include <cstddef>
#include <string>
#include <vector>

namespace copyq {

struct ProjectSize {
    std::string project;
    std::size_t clippings = 0;
};

struct PlannedTab {
    std::string name;
    std::string project;
    std::size_t first = 0;  // the project's first clipping in this tab, counted from 0
    std::size_t count = 0;  // how many of the project's clippings follow it in this tab
};

// The tabs for `projects`, in their order; `capacity` (at least 1) is the most items a tab
// may keep.
std::vector<PlannedTab> PlanTabs(const std::string& prefix,
                                 const std::vector<ProjectSize>& projects, std::size_t capacity);

// Whether `tab` lies below `prefix` ("Pastello/Work" below "Pastello", "Pastello" itself and
// "Pastellos/Work" not): the tabs that an import replaces.
bool BelowPrefix(const std::string& tab, const std::string& prefix);

// Whether `prefix` can name a folder of tabs: not empty, and no part of it between "/" empty.
bool UsablePrefix(const std::string& prefix);

}  // namespace copyq
