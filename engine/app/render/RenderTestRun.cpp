// The render regression test in place of the main loop: the renderer, the UI
// and the effects of the scenarios, driven by the test's own frames.

#include <string>

#include "app/demo/RenderTest.h"
#include "app/interfaces/EffectsPlayback.h"
#include "app/engine/Engine.h"
#include "app/render/RenderModule.h"
#include "app/interfaces/UIOverlays.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "effects/DecalManager.h"
#include "rhi/Renderer.h"

namespace zorv::app {

// Answers nullopt for an ordinary run. For a render test it binds the engine, window and renderer
// into a RenderTestHost of callbacks, and the result of RunRenderTestScenarios becomes the return
// value. The scene content is ensured first, so an empty world has its default shapes before the
// scenarios run. The UI and effects interfaces are looked up once here, while m_renderer and the
// decal manager are read again inside the callbacks that use them.
std::optional<int> RenderModule::RunInPlaceOfLoop(Engine& engine) {
    if (!engine.IsRenderTest()) return std::nullopt;
    EnsureSceneContent(engine);
    platform::Window& window = engine.GetWindow();
    RenderTestHost host;
    host.renderer = m_renderer.get();
    host.world = engine.GetWorld();
    host.pumpEvents = [&engine, &window] { return !engine.IsWindowCreated() || window.PumpEvents(); };
    host.isMinimized = [&engine, &window] { return engine.IsWindowCreated() && window.IsMinimized(); };
    host.aspect = [&window] {
        const int32_t h = window.GetPixelHeight();
        // A height of 0 would divide by zero, so it falls back to 16:9; 1280 x 720 gives about
        // 1.78.
        return h > 0 ? static_cast<float>(window.GetPixelWidth()) / static_cast<float>(h) : 16.0f / 9.0f;
    };
    host.executeCommand = [](const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); };
    host.frameDone = [&engine] { engine.CountFrameOutsideLoop(); };
    host.updateAssets = [this, &engine](float dt) { UpdateRenderAssets(engine, dt); };
    UIOverlays* ui = engine.Published<UIOverlays>();
    // False without a UI module, renderer or overlay; the checks come first because the size
    // arguments dereference the renderer.
    host.drawUI = [this, ui](const std::string& scene) {
        rhi::Renderer* renderer = m_renderer.get();
        return ui && renderer && renderer->HasUIOverlay() &&
               ui->SubmitScene(scene, static_cast<float>(renderer->DisplayWidth()),
                               static_cast<float>(renderer->DisplayHeight()), *renderer);
    };
    EffectsPlayback* effects = engine.Published<EffectsPlayback>();
    if (!effects) core::Log<"App">(core::LogLevel::Warning, "Render test: no effects module; scenarios with effects fail");
    host.startEffects = [&engine, effects](const RenderTestScenario& s) {
        // Without the effects module, only a scenario that lists neither effects nor decals
        // succeeds.
        if (!effects) return s.effects.empty() && s.decals.empty();
        bool ok = true;
        // PlayEffect stands left of the && so one failure does not skip the rest: if the second of
        // three fails, the third still starts and ok ends false.
        for (const RenderTestEffect& e : s.effects) ok = effects->PlayEffect(e.path, e.position) && ok;
        rhi::DecalManager* decals = engine.Published<rhi::DecalManager>();
        if (decals) {
            for (const RenderTestDecal& d : s.decals) decals->AddDecal(d.position, d.normal, d.tangent, d.size, 0, d.colour, 0.0f);
            decals->Update(0.0f);
        }
        return ok && (decals || s.decals.empty());
    };
    // The same steps every run, whatever the frame time.
    host.effectsFrame = [this, &engine, effects] {
        if (!effects) return;
        // Stepped before the draws are submitted, so they show this step; 30 calls advance the
        // effects by half a second.
        effects->FixedStep(engine, 1.0 / 60.0);
        if (m_renderer) effects->SubmitDraws(*m_renderer);
    };
    host.clearEffects = [this, effects] {
        if (!effects) return;
        effects->ClearEffects();
        if (m_renderer) {
            // Submitted after the clear, so the renderer is handed the emptied state.
            effects->SubmitDraws(*m_renderer);
            m_renderer->DebugLines().clear();
        }
    };
    host.acceptMissingBaselines = engine.GetOptions().renderTestAccept;
    return RunRenderTestScenarios(engine.GetRenderTestOption(), host);
}

}  // namespace zorv::app
