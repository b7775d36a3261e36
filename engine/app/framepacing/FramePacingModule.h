#pragma once
// Frame pacing: the frame cap ("--max-fps", "t.maxfps", a mobile tier's
// target, the thermal cap that lowers it on a hot device) met with a precise
// sleep at the end of each frame, the headless run's one frame per fixed step,
// and the periodic frame statistics ("--frame-stats").

#include <cstdint>
#include <string_view>

#include "app/engine/EngineModule.h"
#include "app/interfaces/FrameCaps.h"
#include "app/framepacing/FrameStatsWindow.h"
#include "app/framepacing/ThermalFrameCap.h"

namespace zorv::app {

class FramePacingModule final : public EngineModule, public FrameCaps {
public:
    void Publish(ModulePublisher& publisher) override {
        publisher.Publish<FrameCaps>([this] { return this; });
    }
    // Reads "--max-fps" and "--frame-stats" and logs the cap once.
    bool Start(Engine& engine) override;
    // stat.fps, stat.frames and t.maxfps.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    void EndFrame(Engine& engine, double frameStart, double frameDelta) override;

    // The effective cap; logs the change and hands it to the renderer.
    void SetFrameCap(Engine& engine, double fps, std::string_view reason) override;
    double GetFrameCap() const { return m_frameCap; }
    double GetUserFrameCap() const { return m_userFrameCap; }
    void SetUserFrameCap(double fps) override { m_userFrameCap = fps; }
    void SetLastThermalState(int32_t state) override { m_lastThermalState = state; }
    FrameStatsWindow& GetFrameStats() { return m_frameStats; }
    void LogFrameStats(double now, double frameDelta, double busyTime);
    int32_t GetMobileTier() const override { return m_mobileTier; }
    void SetMobileTier(int32_t tier, double targetFps) override {
        m_mobileTier = tier;
        m_frameCap = m_userFrameCap = targetFps;
    }

private:
    double m_frameCap = 0.0;
    double m_userFrameCap = 0.0;
    double m_nextFrameDeadline = 0.0;
    int32_t m_lastThermalState = -1;
    int32_t m_mobileTier = -1;
    ThermalFrameCap m_thermalFrameCap;
    FrameStatsWindow m_frameStats;
};

}  // namespace zorv::app
