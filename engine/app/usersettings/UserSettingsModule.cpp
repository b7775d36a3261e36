#include "app/usersettings/UserSettingsModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "core/UserSettings.h"

namespace zorv::app {

namespace {

bool Persists(const Engine& engine) {
    return !engine.GetSavedDirectory().empty() && !engine.IsHeadless() && !engine.IsRenderTest();
}

std::string SettingsPath(const Engine& engine) { return engine.GetSavedDirectory() + "/Config/user.ini"; }

}  // namespace

bool UserSettingsModule::Start(Engine& engine) {
    if (Persists(engine)) (void)core::LoadUserSettings(SettingsPath(engine));
    // The baseline is what is on disk now, so an unchanged run never rewrites the file.
    m_lastWritten = core::SerializeUserSettings();
    return true;
}

void UserSettingsModule::Frame(Engine& engine, double frameDelta) {
    m_saveTimer += static_cast<float>(frameDelta);
    if (m_saveTimer >= 1.0f) {
        m_saveTimer = 0.0f;
        SaveIfChanged(engine, false);
    }
}

void UserSettingsModule::Stop(Engine& engine) { SaveIfChanged(engine, false); }

void UserSettingsModule::SaveIfChanged(Engine& engine, bool force) {
    if (!Persists(engine)) return;
    std::string text = core::SerializeUserSettings();
    if (!force && text == m_lastWritten) return;
    // A failed write leaves the baseline alone, so the next check retries.
    if (core::SaveUserSettings(SettingsPath(engine))) m_lastWritten = std::move(text);
}

namespace {
const RegisteredModule<UserSettingsModule> kRegisteredUserSettingsModule("UserSettings", {});
}  // namespace

}  // namespace zorv::app
