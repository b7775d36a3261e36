#pragma once
// DigitalHuman faces drawn as point clouds: the CPU storage, one vertex
// buffer per cloud, the per-frame upload of ticked rigs from the World, and
// the synthetic demo face of r.mh.demo.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include <functional>

#include "rhi/DigitalHumanMeshStorage.h"
#include "rhi/RHIDevice.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

class RendererCore;

inline constexpr uint32_t kDigitalHumanDemoPoints = 2000;

// The demo face: a golden-angle spiral over an ellipsoid 0.24 m wide and 0.30 m tall.
std::vector<glm::vec3> BuildDigitalHumanDemoFace();

struct DigitalHumanDrawItem {
    EntityID entity;
    glm::mat4 model{1.0f};
    IRHIBuffer* buffer = nullptr;
    uint32_t vertexCount = 0;
    uint32_t meshID = 0;
};

class DigitalHumanPointCloudPass {
public:
    void Create(RendererCore& r);
    // Releases the buffers and the storage; safe to call twice.
    void Destroy(RendererCore& r);

    // A storage cloud and its vertex buffer; 0 (logged) when the buffer cannot be made.
    uint32_t CreateMesh(RendererCore& r, uint32_t vertexCount);
    // The World side of the frame: the demo spawn, the upload of ticked rigs,
    // the buffer refresh and the gathering of drawable entities.
    void Prepare(RendererCore& r, core::World& world);
    // Inside the open scene rendering.
    void Record(RendererCore& r, const glm::mat4& viewProj);

    DigitalHumanMeshStorage& Storage() { return storage; }
    const std::vector<DigitalHumanDrawItem>& DrawItems() const { return drawItems; }
    // Copies for frame slot `frame` written from the storage; the number written.
    uint32_t Sync(uint32_t frame);
    uint32_t GatherDraws(core::World& world, uint32_t frame);

    static constexpr uint32_t kCopies = 2;  // the renderer's frames in flight

    // The rig side's upload of ticked rigs into the storage, set by the host
    // that owns the rigs; without it only the demo face is drawn.
    std::function<uint32_t(core::World&, const DigitalHumanMeshUploader&)> upload;

    bool demoRequested = false;
    bool demoSpawned = false;

private:
    void SpawnDemo(RendererCore& r, core::World& world);

    DigitalHumanMeshStorage storage;
    IRHIDevice* device = nullptr;
    // One copy per frame in flight, so a cloud is never rewritten while an
    // earlier frame still reads it; a change marks every copy stale.
    struct Cloud {
        std::array<std::unique_ptr<IRHIBuffer>, kCopies> copies;
        std::array<bool, kCopies> stale{};
    };
    std::unordered_map<uint32_t, Cloud> clouds;
    std::vector<DigitalHumanDrawItem> drawItems;
    std::vector<uint32_t> dirtyScratch;
    bool commandsRegistered = false;
};

}  // namespace zorv::rhi
