#pragma once
// Lists whose entries each name the entry they follow put themselves in order,
// so a newcomer adds one line beside its own code instead of editing a central list.

#include <string>
#include <vector>

namespace zorv::editor {

struct AfterLink {
    std::string name;
    std::string after;  // the entry this one follows; empty: it may stand first
};

struct AfterLeftOut {
    enum class Cause { UnknownAfter, AfterLeftOut, Loop };
    std::string name;
    std::string after;
    Cause cause = Cause::UnknownAfter;
};

struct AfterOrder {
    std::vector<std::string> placed;     // each after the entry it names; where that leaves a choice, by name
    // Those after an unknown name by name, then what follows them pass by pass, then the loops by name.
    std::vector<AfterLeftOut> leftOut;
};

// Names are unique in `links` (the first of a name counts). An entry after a
// name no entry has, after one left out, or in a loop (or after one) is left out.
AfterOrder OrderByAfter(const std::vector<AfterLink>& links);

}  // namespace zorv::editor
