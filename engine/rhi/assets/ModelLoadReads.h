#pragma once
// The models read for the load under way, shared by every reader of one model
// in it (its mesh, its collider, the navigation geometry, its embedded images):
// a model is read from its file once a load, not once a reader.

#include <memory>
#include <string>

#include "rhi/assets/ModelData.h"

namespace zorv::rhi {

// `path` as LoadModel reads it, or the read this load already made of it.
// Never null; a model that did not load is shared as that too.
std::shared_ptr<const ModelData> ReadModelOfLoad(const std::string& path);
// The read this load made of `path`, when it made one; null otherwise. Reads nothing.
std::shared_ptr<const ModelData> FindModelReadOfLoad(const std::string& path);
// A frame has ended: a read no reader asked for during the last few frames
// belongs to a load that is over and is let go.
void AgeModelReadsOfLoad();
// `path` changed (reimported, edited on disk): its next read reads the file again.
void ForgetModelReadOfLoad(const std::string& path);

}  // namespace zorv::rhi
