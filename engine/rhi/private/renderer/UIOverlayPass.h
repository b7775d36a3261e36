#pragma once
// The UI overlay: the font atlas as a texture of the renderer's table, the
// overlay pipeline (bindless or legacy variant), one vertex buffer per frame
// in flight and the lists queued during the frame, drawn over the finished
// frame straight into the swap-chain image.

#include <array>
#include <memory>
#include <vector>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/UIOverlay.h"

namespace zorv::rhi {

class UIOverlayPass {
public:
    // coverage: size x size bytes. Replaces an earlier atlas; false (logged) on bad input or a failed texture.
    bool UploadFontAtlas(RendererCore& r, const uint8_t* coverage, uint32_t size);
    bool CreatePipeline(RendererCore& r);
    // After the device is idle.
    void Destroy(RendererCore& r);
    bool Ready() const { return pipeline && fontTexture != kInvalidId; }

    void Queue(const UIOverlayList* list) { queue.push_back(list); }
    // Draws every queued list into the open frame's swap-chain image; the queue is emptied in every case.
    void Record(RendererCore& r);

    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    bool bindless = false;
    uint32_t fontTexture = kInvalidId;  // row of the texture table
    int32_t fontSlot = -1;              // its bindless slot
    VkSampler fontSampler = VK_NULL_HANDLE;
    // Written by the CPU while the other frame slot's copy may still be read by the GPU.
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> vertexBuffers;
    std::vector<const UIOverlayList*> queue;

private:
    void DrawList(RendererCore& r, const UIOverlayList& list, uint32_t& vertexOffset);
    std::vector<UIOverlayVertex> scratch;
};

}  // namespace zorv::rhi
