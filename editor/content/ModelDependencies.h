#pragma once
// The files a model names beside itself: a glTF's buffers and images, an OBJ's
// material libraries and their texture maps. They travel with the model when
// it moves. Reads are bounded; a model that cannot be read names nothing.

#include <string>
#include <vector>

namespace zorv::editor {

// An OBJ or material library larger than this is not read for its side files
// (a glTF is read up to the bound of a model file).
inline constexpr unsigned long long kMaxModelDocumentBytes = 64ull << 20;
// More names than this in one model are not listed (once logged).
inline constexpr std::size_t kMaxModelDependencies = 4096;

// Paths relative to the model's folder (a glTF's URIs percent-decoded), '/' separated and
// lexically normal, in first-seen order without duplicates. Left out: empty
// names, "data:" URIs, URLs ("://"), absolute paths and paths that climb out
// of the folder (".." first). Any extension other than ".gltf" and ".obj" gives none.
std::vector<std::string> ListModelDependencies(const std::string& modelPath);

}  // namespace zorv::editor
