#pragma once
// The effects' draws inside the scene pass: mesh particles through the scene
// pipeline, then the additive billboard sprites of the CPU particle pools and
// the VFX instances (one draw per batch, each batch from its own region of a
// vertex buffer that has one copy per frame in flight), the additive ribbon
// trail strips (one draw), and the decal boxes.

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct EffectsDrawList;

class EffectsPass {
public:
    // The billboard pipeline and its vertex buffers; false (logged as a warning)
    // leaves the renderer without sprites while meshes and decals still draw.
    bool Create(RendererCore& r);
    void Destroy();
    bool IsReady() const { return ready; }

    // Inside the open scene rendering: meshes, sprites, then ribbons.
    void RecordMeshesAndSprites(RendererCore& r, const EffectsDrawList& list, const glm::mat4& viewProj);
    void RecordDecals(RendererCore& r, const EffectsDrawList& list);

    // Sprite vertices drawn and batches drawn by the last frame.
    uint32_t lastSpriteVertices = 0;
    uint32_t lastSpriteBatches = 0;
    uint32_t lastRibbonVertices = 0;

private:
    bool ready = false;
    bool overflowLogged = false;
    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> vertexBuffers;
    // Ribbons share the billboard vertex stage: a zero size leaves a vertex where it is.
    std::unique_ptr<IRHIShaderModule> ribbonFragmentShader;
    std::unique_ptr<IRHIPipeline> ribbonPipeline;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> ribbonBuffers;

    void RecordSprites(RendererCore& r, const EffectsDrawList& list, const glm::mat4& viewProj);
    void RecordRibbons(RendererCore& r, const EffectsDrawList& list, const glm::mat4& viewProj);
    bool CreateRibbons(RendererCore& r, GraphicsPipelineDesc desc);
};

}  // namespace zorv::rhi
