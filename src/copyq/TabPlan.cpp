/*
 * Splits each project's clippings into tabs of at most `capacity` items, naming every tab from the
 * prefix and recording the names already given so that no two collide, and tests tab names against
 * a prefix.
 */
#include "copyq/TabPlan.h"

#include <algorithm>
#include <set>

namespace copyq {

std::vector<PlannedTab> PlanTabs(const std::string& prefix,
                                 const std::vector<ProjectSize>& projects, std::size_t capacity) {
    // A capacity of 0 would make every count 0, so the loop would never advance; it is raised to
    // 1.
    capacity = std::max<std::size_t>(capacity, 1);
    std::vector<PlannedTab> plan;
    std::set<std::string> taken;
    for (const auto& project : projects) {
        const std::string base = prefix + "/" + project.project;
        std::size_t first = 0;
        int number = 1;
        // With capacity 100, "Work" with 250 clippings gives "P/Work" (0, 100), "P/Work (2)" (100,
        // 100) and "P/Work (3)" (200, 50). With no clippings, one tab with count 0.
        do {
            std::string name;
            // If "A" overflowed into "P/A (2)", a later project named "A (2)" skips its taken name
            // and gets "P/A (2) (2)".
            do {
                name = number == 1 ? base : base + " (" + std::to_string(number) + ")";
                ++number;
            } while (taken.contains(name));
            taken.insert(name);
            const std::size_t count = std::min(capacity, project.clippings - first);
            plan.push_back({name, project.project, first, count});
            first += count;
        } while (first < project.clippings);
    }
    return plan;
}

bool BelowPrefix(const std::string& tab, const std::string& prefix) {
    // The size check needs at least one character after the "/", so "Pastello/" is not below
    // "Pastello".
    return tab.size() > prefix.size() + 1 && tab.starts_with(prefix) && tab[prefix.size()] == '/';
}

bool UsablePrefix(const std::string& prefix) {
    return !prefix.empty() && !prefix.starts_with('/') && !prefix.ends_with('/') &&
           prefix.find("//") == std::string::npos;
}

}  // namespace copyq
