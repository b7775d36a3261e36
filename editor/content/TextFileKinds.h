#pragma once
// The file kinds only the editor opens: scripts of the other languages, plain
// text, shader sources and material libraries, all in its text viewer. The
// content tools register them when the editor starts.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::editor {

std::span<const asset::AssetKindDescription> TextFileKinds();

}  // namespace zorv::editor
