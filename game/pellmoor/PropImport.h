#pragma once
// Turning a loaded model into one mesh for the city game: its meshes merged
// and coloured, then centred, turned and scaled into the game's frame.

#include <string>
#include <string_view>

#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelData.h"

namespace zorv::game {

// The first material texture the file system (or the project's asset folder) holds, or empty.
std::string FindModelTexture(const rhi::ModelData& model, std::string_view projectFolder = {});
// All meshes in order, white when textured, else coloured by their part names.
rhi::MeshData MergeModelMeshes(const rhi::ModelData& model, bool textured);

struct PropFrame {
    bool stretch = false;     // fill the unit box, the entity's scale gives the size
    float size = 1.0f;        // height in metres when not stretched
    float yaw = 0.0f;         // radians about +Y
    bool autoOrient = false;  // longest side up, thinnest side as depth
};
// Centres the mesh and maps it into the frame; the handedness is kept.
void OrientProp(rhi::MeshData& mesh, const PropFrame& frame);

}  // namespace zorv::game
