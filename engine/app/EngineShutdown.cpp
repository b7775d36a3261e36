// Engine::Shutdown: the services go in a fixed order, one line each; the
// logger is flushed after each large subsystem and stops last.

#include <spdlog/logger.h>

#include "app/AIModule.h"
#include "app/EffectsModule.h"
#include "app/AudioModule.h"
#include "app/Engine.h"
#include "app/EngineDiagnostics.h"
#include "app/EngineNetwork.h"
#include "app/EngineOnline.h"
#include "app/HealthModule.h"
#include "app/PhysicsModule.h"
#include "app/ProjectModule.h"
#include "app/RenderModule.h"
#include "app/ScriptModule.h"
#include "app/StreamingModule.h"
#include "app/ScreensModule.h"
#include "app/UIModule.h"
#include "app/VisualScriptModule.h"
#include "app/VoiceModule.h"
#if !defined(ZORV_RUNTIME)
#include "app/DigitalHumanModule.h"
#include "app/VerseModule.h"
#endif
#include "asset/AssetStartup.h"
#include "asset/DlcMountManager.h"
#include "core/EventBus.h"
#include "core/FrameAllocator.h"
#include "core/JobSystem.h"
#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "online/IOnlineProvider.h"
#include "platform/ShutdownSignal.h"
#include "platform/Time.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using core::LogLevel;

void FlushLog() {
    if (const auto& logger = core::Logger::Instance()) logger->flush();
}

}  // namespace

void Engine::DestroyWorld() { m_world.reset(); }

void Engine::Shutdown() {
    core::Log<"App">(LogLevel::Info, "Engine shutting down...");
    core::Log<"App">(LogLevel::Info, "  Total ticks: {}  Total frames: {}", m_totalSteps, m_framesCompleted);

    PublishEngineHealth(*this, true);  // /health answers "draining" until the endpoint stops
    // The game module goes while every service it was given still runs.
    m_project->Stop(*this);
    StopEngineTelemetry(m_savedDirectory, platform::GetTimeSeconds(), m_startTime);
    m_voice->StopSession();  // its message handler and relay refer to the network manager
    StopEngineNetwork();  // before the world: the network systems hold the managers
    // Scripts end before the services their hooks reach.
    m_scripts->Stop(*this);
    if (m_python) m_python->Stop(*this);
#if !defined(ZORV_RUNTIME)
    m_verse->Stop(*this);  // its natives point at the world, which is still there
    m_digitalHumans->Stop(*this);
#endif
    SaveUserSettingsIfChanged(false);
    FlushLog();

    m_screens->StopSettings();  // it holds the audio engine
    m_voice->Stop(*this);  // its talkers' streams belong to the audio engine
    m_audio->Stop(*this);
    FlushLog();

    m_streaming->Stop(*this);
    m_screens->Stop(*this);
    m_ui->Stop(*this);
    m_render->Stop(*this);
    StopEngineOnline(m_onlineProvider);

    if (m_dlcMountManager) asset::StopDlcMountManager(m_dlcMountManager);
    StopLocalization();

    m_physics->Stop(*this);
    m_visualScript->Stop(*this);
    FlushLog();

    DestroyWorld();
    // Their systems went with the world.
    m_physics->Release();
    m_visualScript->Release();
    m_ai->Release();
    m_effects->Release();
    core::Log<"ECS">(LogLevel::Info, "ECS world destroyed");
    FlushLog();

    DestroyWindow();
    core::Log<"PAL">(LogLevel::Info, "Window destroyed");
    FlushLog();

    core::JobSystem::Instance().Shutdown();
    core::Log<"Jobs">(LogLevel::Info, "Job system shut down");
    FlushLog();

    core::EventBus::Instance().Clear();
    core::FrameAllocator::Instance().Shutdown();
#if !defined(ZORV_RUNTIME)
    (void)core::MemoryTracker::Instance().ReportLeaks();
#endif

    StopEngineHealth();
    core::Log<"App">(LogLevel::Info, "Engine shutdown complete");
    platform::SetShutdownComplete();
    core::Logger::Shutdown();
    m_initialized = false;
}

}  // namespace zorv::app
