#pragma once
// What a glTF or binary glTF states of itself (its container's lengths, its
// buffers, views and accessors, its vertices and triangles), checked against the
// bytes it holds and the model bounds before the importer allocates from it,
// and what its drawn corners would draw (ModelCornerJudge), read in parts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "asset/PakFormat.h"
#include "rhi/private/assets/ModelCornerJudge.h"

namespace zorv::rhi {

struct ModelStatements {
    std::string refusal;  // empty when the file may be read; else the cause, for the user
    // The length each buffer kept in a file of its own states, by its name
    // relative to the model's folder (decoded): checked when that file is read.
    std::map<std::string, uint64_t> externalBuffers;
    // What its meshes state they hold, over all their primitives.
    uint64_t vertices = 0, triangles = 0;
};

// A file beside the model (a buffer it names by URI, decoded, relative to the
// model's folder), to be read in parts; none when it cannot be read so.
struct ModelFile {
    uint64_t size = 0;
    ModelRangeReader read;
};
using ModelFileOpener = std::function<std::optional<ModelFile>(const std::string& name)>;

// `bytes` are the whole model file `path`. Formats other than glTF (by their
// bytes or, for text, the name's extension) state nothing here and pass.
// `containerOnly`: a binary glTF whose head already passed has only its chunks walked.
// The buffers in files of their own are read through `files`, when given.
ModelStatements CheckModelStatements(const std::string& path, std::span<const uint8_t> bytes,
                                     bool containerOnly = false, const ModelFileOpener& files = {});

// The same for a binary glTF of `fileBytes` bytes judged from its head alone
// (its header, its JSON chunk and the chunk header after it) and its drawn
// corners, each read through `read`, so a file whose statements do not fit its
// bytes or the bounds, or whose corners draw nothing, is refused before it is read whole.
ModelStatements CheckBinaryModelHead(uint64_t fileBytes, const ModelRangeReader& read, const ModelFileOpener& files = {});

}  // namespace zorv::rhi
