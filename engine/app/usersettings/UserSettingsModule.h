#pragma once
// The player's saved settings ("Config/user.ini" in the Saved directory):
// loaded at start, written within a second of a change, and once more at
// shutdown after the script hosts end. Never in headless runs or render tests.

#include <string>

#include "app/engine/EngineModule.h"

namespace zorv::app {

class UserSettingsModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    // Adds the frame's delta to the autosave timer; checks the settings once it reaches a second.
    void Frame(Engine& engine, double frameDelta) override;
    StopStage GetStopStage() const override { return StopStage::Scripts; }
    void Stop(Engine& engine) override;

    // Writes the file when the settings changed since the last write (or always when forced).
    void SaveIfChanged(Engine& engine, bool force);
    void SetLastWritten(std::string text) { m_lastWritten = std::move(text); }
    const std::string& LastWritten() const { return m_lastWritten; }

private:
    std::string m_lastWritten;
    float m_saveTimer = 0.0f;
};

}  // namespace zorv::app
