#pragma once
// Pellmoor's pedestrian, made by the build instead of shipped as a binary: a
// 22-bone humanoid with the bone names the motion library and the locomotion
// adjustment look for, one box per bone skinned to it alone, and the clips its
// motion library matches (idle, walk, run, two turns) and measures as
// traversal moves (a step-over, a jump-over, a climb onto a ledge, a drop).
// Authored the glTF way: metres, +Y up, facing +Z, its left side at +X.

#include <string>

namespace zorv::tools {

// The whole glTF binary file; the same bytes on every call.
std::string BuildPedModelGlb();

}  // namespace zorv::tools
