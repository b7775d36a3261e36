#pragma once
// One copied root of the editor's entity clipboard: its tree as compact JSON
// text, so a paste can recreate it after the original is gone.

#include <string>

#include "world/EntityID.h"

namespace zorv::editor {

struct ClipboardEntry {
    std::string tree;
    EntityID parent;  // the root's parent at copy time; invalid when it had none
};

}  // namespace zorv::editor
