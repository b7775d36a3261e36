/*
 * Sorts entries so that each placed one stands after the entry it names, and says why the others
 * were left out. Entries with an unknown predecessor are taken out first, then those that depend
 * on them, and whatever can never become ready is reported as a loop. Names are held as views into
 * links while sorting and copied only into the result.
 */
#include "editor/shell/registry/AfterOrder.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace zorv::editor {

// Kahn's order over the "after" names, the ready entry first in name order.
AfterOrder OrderByAfter(const std::vector<AfterLink>& links) {
    std::map<std::string_view, std::string_view> after;
    for (const AfterLink& link : links) after.try_emplace(link.name, link.after);

    AfterOrder order;
    std::set<std::string_view> out;
    const auto leave = [&](std::string_view name, std::string_view needs, AfterLeftOut::Cause cause) {
        out.insert(name);
        order.leftOut.push_back({std::string(name), std::string(needs), cause});
    };
    for (const auto& [name, needs] : after) {
        if (!needs.empty() && !after.contains(needs)) leave(name, needs, AfterLeftOut::Cause::UnknownAfter);
    }
    // What follows a left-out entry goes with it.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, needs] : after) {
            if (out.contains(name) || !out.contains(needs)) continue;
            leave(name, needs, AfterLeftOut::Cause::AfterLeftOut);
            grew = true;
        }
    }
    std::set<std::string_view> pending;
    for (const auto& [name, needs] : after)
        if (!out.contains(name)) pending.insert(name);
    std::set<std::string_view> placed;
    while (!pending.empty()) {
        // The search restarts from the smallest name after each placement: with c and b free and a
        // after c, the order is b, c, a.
        const auto ready = std::find_if(pending.begin(), pending.end(), [&](std::string_view name) {
            const std::string_view needs = after.at(name);
            return needs.empty() || placed.contains(needs);
        });
        // Nothing ready means each pending entry waits on another pending one or, as with x after
        // x, on itself.
        if (ready == pending.end()) break;
        order.placed.emplace_back(*ready);
        placed.insert(*ready);
        pending.erase(ready);
    }
    for (std::string_view name : pending) leave(name, after.at(name), AfterLeftOut::Cause::Loop);
    return order;
}

}  // namespace zorv::editor
