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
    // The frame's image, and whether it still holds what the UI last drew into it;
    // when it does not, the next Record redraws it whole.
    void BeginFrame(uint32_t imageIndex, bool holdsLastFrame);
    void ForgetDrawnImages();
    // Draws every queued list into the open frame's swap-chain image; the queue is emptied in every case.
    // Where the window's pixels are kept (RendererCore::windowPixelsKept), only the
    // rectangles where the scene or a batch changed since the image was last drawn are
    // cleared and drawn again, all the lists clipped to them, so every pixel comes out
    // as a whole redraw gives it.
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
    // One batch as drawn: its scissor in the image (empty when nothing is drawn),
    // its texture, its vertices in the frame's array and the layer's fit.
    struct DrawnBatch {
        VkRect2D scissor{};
        uint64_t image = 0;
        uint32_t first = 0, count = 0;
        std::array<float, 6> layer{};
    };
    struct PreparedList {
        float layerW = 1.0f, layerH = 1.0f;
        VkViewport viewport{};
        uint32_t firstBatch = 0, batchCount = 0;
    };
    // What the UI last drew into a swap-chain image.
    struct DrawnImage {
        bool valid = false;
        VkRect2D scene{};
        std::vector<DrawnBatch> batches;
        std::vector<UIOverlayVertex> vertices;
    };
    // The queued lists' vertices (with their slots) uploaded, and their batches.
    void Prepare(RendererCore& r);
    // Every prepared list, each batch clipped to `within` when given.
    void Draw(RendererCore& r, const VkRect2D* within);
    static VkRect2D SceneRect(const RendererCore& r);
    std::vector<VkRect2D> ChangedRects(const RendererCore& r, uint32_t imageIndex) const;
    void ClearAroundScene(RendererCore& r, const std::vector<VkRect2D>& rects);

    std::vector<PreparedList> frameLists;
    std::vector<DrawnBatch> frameBatches;
    std::vector<UIOverlayVertex> frameVertices;
    std::vector<DrawnImage> drawn;  // by swap-chain image
};

}  // namespace zorv::rhi
