#pragma once
// The sky dome: one full-screen triangle at the far plane inside the scene
// rendering, shaded from the atmosphere's sky-view table. The reflection
// probes draw their faces' sky with the same pipeline.

#include <memory>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

class SkyPass {
public:
    // Needs the atmosphere's sky-sample layout; made aside and swapped in only when complete.
    bool CreatePipeline(RendererCore& r);
    void Destroy();
    // Into the open scene rendering; nothing without the pipeline or with r.sky 0.
    void DrawSky(RendererCore& r);

    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
};

}  // namespace zorv::rhi
