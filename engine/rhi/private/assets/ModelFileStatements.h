#pragma once
// What a glTF or binary glTF states of itself (its container's lengths, its
// buffers, views and accessors, its vertices and triangles), checked against the
// bytes it holds and the model bounds before the importer allocates from it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "asset/PakFormat.h"

namespace zorv::rhi {

struct ModelStatements {
    std::string refusal;  // empty when the file may be read; else the cause, for the user
    // The length each buffer kept in a file of its own states, by its name
    // relative to the model's folder (decoded): checked when that file is read.
    std::map<std::string, uint64_t> externalBuffers;
};

// `bytes` are the whole model file `path`. Formats other than glTF (by their
// bytes or, for text, the name's extension) state nothing here and pass.
// `containerOnly`: a binary glTF whose head already passed has only its chunks walked.
ModelStatements CheckModelStatements(const std::string& path, std::span<const uint8_t> bytes,
                                     bool containerOnly = false);

// `length` bytes of the model file from `offset`; fewer or none when they cannot be read.
using ModelRangeReader = std::function<std::optional<asset::ByteVector>(uint64_t offset, uint64_t length)>;
// The same for a binary glTF of `fileBytes` bytes judged from its head alone
// (its header, its JSON chunk and the chunk header after it, each read through
// `read`), so a file whose statements do not fit its bytes or the bounds is
// refused before it is read whole.
ModelStatements CheckBinaryModelHead(uint64_t fileBytes, const ModelRangeReader& read);

}  // namespace zorv::rhi
