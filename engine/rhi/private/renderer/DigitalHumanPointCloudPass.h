#pragma once
// DigitalHuman faces drawn as point clouds: the point-cloud pipeline, the CPU
// storage, one vertex buffer per cloud and the draws of the clouds the frame
// view carries. The rigs' points come from their owner through the storage.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/DigitalHumanMeshStorage.h"
#include "rhi/FrameView.h"
#include "rhi/RHIDevice.h"
#include "world/EntityID.h"

namespace zorv::rhi {

class RendererCore;

struct DigitalHumanDrawItem {
    EntityID entity;
    glm::mat4 model{1.0f};
    IRHIBuffer* buffer = nullptr;
    uint32_t vertexCount = 0;
    uint32_t meshID = 0;
};

class DigitalHumanPointCloudPass {
public:
    // The pipeline and a fresh storage.
    void Create(RendererCore& r);
    // Releases the pipeline, the buffers and the storage; safe to call twice.
    void Destroy(RendererCore& r);
    // The point-cloud pipeline (again, for a shader reload); false keeps the one there was.
    bool CreatePipeline(RendererCore& r);
    bool HasPipeline() const { return pipeline != nullptr; }
    // The pipeline and the device exist, so clouds can be drawn.
    bool Ready() const { return pipeline && device; }

    // A storage cloud and its vertex buffer; 0 (logged) when the buffer cannot be made.
    uint32_t CreateMesh(RendererCore& r, uint32_t vertexCount);
    // Before the scene: the buffers refreshed from the storage, and the view's clouds gathered.
    void Prepare(RendererCore& r, const FrameView& view);
    // Inside the open scene rendering.
    void Record(RendererCore& r, const glm::mat4& viewProj);

    DigitalHumanMeshStorage& Storage() { return storage; }
    const std::vector<DigitalHumanDrawItem>& DrawItems() const { return drawItems; }
    // Copies for frame slot `frame` written from the storage; the number written.
    uint32_t Sync(uint32_t frame);
    // The view's clouds that have a buffer, each drawing no more points than its cloud holds.
    uint32_t GatherDraws(const FrameView& view, uint32_t frame);

    static constexpr uint32_t kCopies = 2;  // the renderer's frames in flight

private:
    DigitalHumanMeshStorage storage;
    IRHIDevice* device = nullptr;
    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    // One copy per frame in flight, so a cloud is never rewritten while an
    // earlier frame still reads it; a change marks every copy stale.
    struct Cloud {
        std::array<std::unique_ptr<IRHIBuffer>, kCopies> copies;
        std::array<bool, kCopies> stale{};
    };
    std::unordered_map<uint32_t, Cloud> clouds;
    std::vector<DigitalHumanDrawItem> drawItems;
    std::vector<uint32_t> dirtyScratch;
};

}  // namespace zorv::rhi
