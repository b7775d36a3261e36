#pragma once
// What a glTF or binary glTF states of itself (its container's lengths, its
// buffers, views and accessors, its vertices and triangles), checked against the
// bytes it holds and the model bounds before the importer allocates from it.

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace zorv::rhi {

struct ModelStatements {
    std::string refusal;  // empty when the file may be read; else the cause, for the user
    // The length each buffer kept in a file of its own states, by its name
    // relative to the model's folder (decoded): checked when that file is read.
    std::map<std::string, uint64_t> externalBuffers;
};

// `bytes` are the whole model file `path`. Formats other than glTF (by their
// bytes or, for text, the name's extension) state nothing here and pass.
ModelStatements CheckModelStatements(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace zorv::rhi
