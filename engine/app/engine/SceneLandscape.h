#pragma once
// The landscape a scene file carries: its heightmap, the terrain mesh built
// from it, the splat-map upload flag and its height-field body in physics.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "rhi/assets/MeshData.h"

namespace zorv::physics {
class PhysicsWorld;
}
namespace zorv::rhi {
class Heightmap;
class Renderer;
struct FrameView;
}

namespace zorv::app {

class SceneLandscape {
public:
    SceneLandscape();
    ~SceneLandscape();

    // Drops the current landscape, takes the scene document's "landscape"
    // member (else its side document's, where the editor keeps it) when it
    // has one of at least 2 x 2 cells, and rebuilds the collision.
    void LoadFromScene(const std::string& path, physics::PhysicsWorld* physicsWorld);
    // A landscape it refuses is logged with the cause, naming `source` (the scene's path).
    void LoadFromDocument(const nlohmann::json& scene, physics::PhysicsWorld* physicsWorld,
                          std::string_view source = {});
    // The editor's landscape as it is edited: a copy of `heightmap` (none: no
    // landscape) with its terrain mesh and splat map rebuilt; the collision is
    // left for the next rebuild.
    void SetHeightmap(const rhi::Heightmap* heightmap);
    // Replaces the height-field body with one from the current heightmap (none: only removes it).
    void RebuildCollision(physics::PhysicsWorld* physicsWorld);
    // Only removes the height-field body.
    void RemoveCollision(physics::PhysicsWorld* physicsWorld);
    // The physics world is going away with its bodies.
    void ForgetCollision() { m_bodyId = kNoBody; }

    const rhi::Heightmap* GetHeightmap() const { return m_heightmap.get(); }
    const rhi::MeshData& GetTerrainMesh() const { return m_terrainMesh; }
    bool IsSplatMapDirty() const { return m_splatDirty; }
    void ClearSplatMapDirty() { m_splatDirty = false; }
    uint32_t GetBodyId() const { return m_bodyId; }
    // Hands the landscape to the frame: a changed one sends its splat map and
    // has the renderer upload its mesh again; the view draws the current mesh.
    void SubmitToRenderer(rhi::Renderer& renderer, rhi::FrameView& view);

private:
    static constexpr uint32_t kNoBody = 0xFFFFFFFFu;
    std::unique_ptr<rhi::Heightmap> m_heightmap;
    rhi::MeshData m_terrainMesh;
    bool m_splatDirty = false;
    uint32_t m_bodyId = kNoBody;
};

}  // namespace zorv::app
