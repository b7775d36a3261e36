// The render assets' step of a rendered frame: models named by entities
// become meshes, materials reach their parameters, and animated meshes are
// posed, all through the renderer's asset-host adapter.

#include "anim/BlueprintAnimationDriver.h"
#include "app/Engine.h"
#include "rhi/Renderer.h"
#include "rhi/RendererAssetHost.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshAssetImport.h"
#include "world/World.h"

namespace zorv::app {

void Engine::UpdateRenderAssets() { UpdateRenderAssets(m_simulatingThisFrame ? static_cast<float>(m_frameDelta) : 0.0f); }

void Engine::UpdateRenderAssets(float dt) {
    if (!m_renderer || !m_world) return;
    if (!m_renderAssetHost || m_renderAssetRenderer != m_renderer.get()) {
        // The new adapter exists before the old one goes, so its address differs
        // and the asset caches see a renderer change.
        auto host = std::make_unique<rhi::RendererAssetHost>(*m_renderer);
        m_renderAssetHost = std::move(host);
        m_renderAssetRenderer = m_renderer.get();
    }
    if (!m_animatedMeshRuntime) {
        m_animatedMeshRuntime = std::make_unique<rhi::AnimatedMeshRuntime>(anim::GetBlueprintAnimationDriver());
    }
    rhi::MeshAsset::Update(*m_world, *m_renderAssetHost);
    rhi::UpdateMaterialComponents(*m_world, *m_renderAssetHost);
    m_animatedMeshRuntime->Update(*m_world, *m_renderAssetHost, dt);
}

}  // namespace zorv::app
