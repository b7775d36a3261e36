#pragma once
// The graph a new blueprint starts with instead of an empty canvas: "On
// Create" runs a "Print Log" whose message comes from a string literal.

#include <memory>

#include "visualscript/VScriptGraph.h"

namespace zorv::editor {

std::unique_ptr<VScriptGraph> MakeStarterScriptGraph();

}  // namespace zorv::editor
