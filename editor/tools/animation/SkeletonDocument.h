#pragma once
// A skeleton editor's document: the skeleton (bones from a rigged model, the
// sockets a person adds) with the copy last read or written, read and written
// through the engine's skeleton reader and saver. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rhi/assets/SkeletonAsset.h"

namespace zorv::editor {

class SkeletonDocument {
public:
    // Everything is read before the document changes; false with `why` the cause.
    bool Read(const nlohmann::json& document, std::string& why);
    // Through the engine's skeleton saver, which also drops the runtime's cached skeletons.
    bool WriteTo(const std::string& file) const;
    // An empty skeleton, also as the saved copy.
    void Reset();
    // The skeleton differs from the one last read or written.
    bool IsDirty() const { return !(skeleton == saved); }
    void MarkSaved() { saved = skeleton; }
    // The files the skeleton refers to: its source model.
    std::vector<std::string> References() const;

    // The model's bones, keeping the sockets whose bone it still has; false with
    // `error` set when the model gives no skeleton, the document kept then.
    bool ImportFromModel(const std::string& modelPath, std::string& error);
    // ImportFromModel from where the source was found, keeping the source as written.
    bool ReimportFrom(const std::string& modelPath, std::string& error);
    // Where the source model may be read from for a document at `skeletonPath`;
    // empty when it lies outside the project.
    std::string SourceToRead(const std::string& skeletonPath) const;

    // "Socket_<n>", n from the list's size up to the first name not taken.
    static std::string FreeSocketName(const std::vector<rhi::SkeletonSocket>& sockets);
    // A socket with a free name on `bone`, at the end: its index.
    int32_t AddSocket(const std::string& bone);
    // False for an index out of range.
    bool RemoveSocket(int32_t index);
    // The socket at `index`, or null out of range.
    rhi::SkeletonSocket* Socket(int32_t index);

    rhi::SkeletonAsset skeleton;
    rhi::SkeletonAsset saved;
};

}  // namespace zorv::editor
