/*
 * Holds at most one landscape and keeps what is derived from it in step: the terrain mesh, the
 * splat-map flag and the height-field body in physics. Loading a scene drops the old landscape,
 * takes heightmap and mesh from the document and ends by rebuilding the collision. SetHeightmap
 * replaces heightmap and mesh only, so the body keeps the old shape until RebuildCollision is
 * called. SubmitToRenderer uses up the dirty flag and hands the view a pointer to the mesh on each
 * call.
 */
#include "app/engine/SceneLandscape.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "physics/PhysicsWorld.h"
#include "rhi/FrameView.h"
#include "rhi/Renderer.h"
#include "rhi/assets/Heightmap.h"
#include "world/Components.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/SceneOFPA.h"

namespace zorv::app {

using core::LogLevel;

SceneLandscape::SceneLandscape() = default;
SceneLandscape::~SceneLandscape() = default;

void SceneLandscape::LoadFromScene(const std::string& path, physics::PhysicsWorld* physicsWorld) {
    nlohmann::json scene;
    // A failed read becomes a null document, so the load below still runs and clears the previous
    // scene's landscape and its body.
    if (!core::LoadJsonDocument(path, scene)) scene = nullptr;
    if (scene.is_object() && !core::JsonMember(scene, "landscape")) {
        nlohmann::json sidecar;
        const nlohmann::json* landscape = nullptr;
        if (core::ReadSceneSidecar(path, sidecar)) landscape = core::JsonMember(sidecar, "landscape");
        // Copied into the scene, so LoadFromDocument finds the member in one place whichever
        // document it came from.
        if (landscape) scene["landscape"] = *landscape;
    }
    LoadFromDocument(scene, physicsWorld, path);
}

void SceneLandscape::LoadFromDocument(const nlohmann::json& scene, physics::PhysicsWorld* physicsWorld,
                                      std::string_view source) {
    m_heightmap.reset();
    m_terrainMesh = rhi::MeshData{};
    m_splatDirty = false;
    const nlohmann::json* landscape = scene.is_object() ? core::JsonMember(scene, "landscape") : nullptr;
    if (landscape && landscape->is_object()) {
        // The grid itself widens a side of 1 to 2, so the document's own counts decide.
        double cellsX = 32.0, cellsZ = 32.0;
        const bool countsRead = core::ReadJsonNumber(*landscape, "cellsX", cellsX) &&
                                core::ReadJsonNumber(*landscape, "cellsZ", cellsZ);
        bool ok = false;
        std::string why;
        rhi::Heightmap heightmap = rhi::Heightmap::FromJson(*landscape, &ok, &why);
        if (!ok)
            core::Log<"App">(LogLevel::Warning, "Landscape of '{}' not loaded: {}", source.empty() ? "the scene" : source,
                             why);
        // The document's counts and the grid's are both checked: a cellsX of 1 is refused here
        // although the grid made from it is 2 wide.
        if (ok && countsRead && cellsX >= 2.0 && cellsZ >= 2.0 && heightmap.cellsX > 1 && heightmap.cellsZ > 1) {
            // The mesh is built before the move, which may leave the local heightmap without its
            // samples.
            m_terrainMesh = heightmap.BuildMesh();
            m_heightmap = std::make_unique<rhi::Heightmap>(std::move(heightmap));
            m_splatDirty = true;
            core::Log<"App">(LogLevel::Info, "Landscape {} x {} loaded with the scene", m_heightmap->cellsX,
                             m_heightmap->cellsZ);
        }
    }
    // Runs even when no landscape was taken, which is how the previous scene's body goes away.
    RebuildCollision(physicsWorld);
}

void SceneLandscape::SubmitToRenderer(rhi::Renderer& renderer, rhi::FrameView& view) {
    const bool present = m_heightmap && !m_terrainMesh.indices.empty();
    if (m_splatDirty) {
        if (present) {
            const std::vector<uint8_t> splat = m_heightmap->BuildSplatmapRGBA8();
            (void)renderer.SetTerrainSplatmap(splat.data(), m_heightmap->cellsX, m_heightmap->cellsZ);
        }
        // Marked for a removed landscape too, not only for a new one.
        renderer.MarkTerrainDirty();
        m_splatDirty = false;
    }
    // The view receives the address of a member, so this object has to outlive the view's use of
    // it.
    view.terrain = present ? &m_terrainMesh : nullptr;
}

void SceneLandscape::SetHeightmap(const rhi::Heightmap* heightmap) {
    if (!heightmap || heightmap->cellsX < 2 || heightmap->cellsZ < 2) {
        const bool had = m_heightmap != nullptr;
        m_heightmap.reset();
        m_terrainMesh = rhi::MeshData{};
        m_splatDirty = had;
        return;
    }
    // Assigning into the existing object keeps its address, so a pointer from GetHeightmap
    // survives an edit.
    if (m_heightmap) *m_heightmap = *heightmap;
    else m_heightmap = std::make_unique<rhi::Heightmap>(*heightmap);
    m_terrainMesh = m_heightmap->BuildMesh();
    m_splatDirty = true;
}

void SceneLandscape::RemoveCollision(physics::PhysicsWorld* physicsWorld) {
    // Without an initialised world the id is kept; ForgetCollision is the call that drops it when
    // the world itself goes.
    if (!physicsWorld || !physicsWorld->IsInitialized()) return;
    if (m_bodyId != kNoBody) physicsWorld->RemoveBody(m_bodyId);
    m_bodyId = kNoBody;
}

void SceneLandscape::RebuildCollision(physics::PhysicsWorld* physicsWorld) {
    if (!physicsWorld || !physicsWorld->IsInitialized()) return;
    RemoveCollision(physicsWorld);
    if (!m_heightmap || m_heightmap->cellsX <= 1 || m_heightmap->cellsZ <= 1) return;
    // Physics gets a square grid with an even side, the longer count rounded up. A 33 x 20
    // landscape gives a side of 34 and 1156 samples, of which 660 are heights and the rest holes.
    uint32_t side = std::max(m_heightmap->cellsX, m_heightmap->cellsZ);
    side += side & 1u;
    // FLT_MAX is a hole to the physics height field: the square grid beyond the landscape.
    std::vector<float> samples(static_cast<size_t>(side) * side, FLT_MAX);
    for (uint32_t z = 0; z < m_heightmap->cellsZ; ++z) {
        for (uint32_t x = 0; x < m_heightmap->cellsX; ++x) {
            // Rows advance by the padded side, not by cellsX: with a side of 34, x 2 and z 1 land
            // at index 36.
            samples[static_cast<size_t>(z) * side + x] = m_heightmap->GetHeight(x, z);
        }
    }
    const float cell = m_heightmap->cellSize;
    // Only x and z are scaled by the cell size; heights go in as they are.
    m_bodyId = physicsWorld->AddHeightField(samples.data(), side, glm::vec3(0.0f), glm::vec3(cell, 1.0f, cell),
                                            physics_layer::Environment);
    if (m_bodyId == kNoBody) core::Log<"Physics">(LogLevel::Warning, "Landscape collision could not be created");
}

}  // namespace zorv::app
