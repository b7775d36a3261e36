// Engine::Shutdown: the services go in a fixed order, one line each; the
// logger is flushed after each large subsystem and stops last.

#include <spdlog/logger.h>

#include "app/engine/Engine.h"
#include "app/engine/EngineModule.h"
#include "core/EventBus.h"
#include "core/FrameAllocator.h"
#include "core/JobSystem.h"
#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "platform/ShutdownSignal.h"
#include "platform/ShutdownWatchdog.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using core::LogLevel;

void FlushLog() {
    if (const auto& logger = core::Logger::Instance()) logger->flush();
}

}  // namespace

void Engine::DestroyWorld() {
    m_worldCommands.Remove();
    m_world.reset();
}

// Newest first: a module goes before the ones started ahead of it. Its
// console commands go first, so no line reaches it while it stops.
void Engine::RunStopStage(StopStage stage) {
    platform::MarkShutdownProgress("the shutdown's stop of its modules");
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
        if ((*it)->GetStopStage() != stage) continue;
        (*it)->Commands().Remove();
        (*it)->Stop(*this);
        platform::MarkShutdownProgress("the shutdown's stop of its modules");
    }
    FlushLog();
}

void Engine::Shutdown() {
    platform::MarkShutdownProgress("the shutdown's start");
    core::Log<"App">(LogLevel::Info, "Engine shutting down...");
    core::Log<"App">(LogLevel::Info, "  Total ticks: {}  Total frames: {}", m_totalSteps, m_framesCompleted);
    if (m_framesSkipped > 0)
        core::Log<"App">(LogLevel::Info, "  Drawn on demand: {} of {} frames drawn", m_framesDrawn, m_framesDrawn + m_framesSkipped);

    for (const auto& module : m_modules) module->FinishPrepare(*this);
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) (*it)->Drain(*this);
    RunStopStage(StopStage::EndOfRun);
    RunStopStage(StopStage::Sessions);
    RunStopStage(StopStage::Scripts);
    RunStopStage(StopStage::Services);
    RunStopStage(StopStage::Simulation);

    platform::MarkShutdownProgress("the shutdown's release of the world");
    DestroyWorld();
    // Their systems went with the world.
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) (*it)->Release();
    core::Log<"ECS">(LogLevel::Info, "ECS world destroyed");
    FlushLog();

    platform::MarkShutdownProgress("the shutdown's close of the window");
    DestroyWindow();
    core::Log<"PAL">(LogLevel::Info, "Window destroyed");
    FlushLog();

    platform::MarkShutdownProgress("the shutdown's stop of the job system");
    core::JobSystem::Instance().Shutdown();
    core::Log<"Jobs">(LogLevel::Info, "Job system shut down");
    FlushLog();

    core::EventBus::Instance().Clear();
    core::FrameAllocator::Instance().Shutdown();
#if !defined(ZORV_RUNTIME)
    (void)core::MemoryTracker::Instance().ReportLeaks();
#endif

    RunStopStage(StopStage::Last);
    core::Log<"App">(LogLevel::Info, "Engine shutdown complete");
    platform::SetShutdownComplete();
    platform::StopShutdownWatchdog();
    core::Logger::Shutdown();
    m_initialized = false;
}

}  // namespace zorv::app
