#pragma once
// The engine services a Lua script reaches through the application: one
// callable per service, filled at start-up. An empty slot means the service is
// absent, and the Lua function using it gives its neutral result.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scripting/MenuSpec.h"
#include "world/EntityID.h"

namespace zorv::asset {
struct CurveDocument;
struct DataTableDocument;
struct RuntimeDataTable;
}  // namespace zorv::asset

namespace zorv::scripting {

struct ScriptHostHooks {
    std::function<void(const glm::vec3&, const glm::vec3&, float)> setCamera;
    std::function<void()> releaseCamera;
    std::function<void(int32_t, const std::string&)> hudText;
    std::function<void(float)> hudHealth;
    std::function<void(int32_t)> hudScore;
    std::function<void(const std::string&)> hudScoreLabel;
    std::function<void(const std::string&, float)> hudBanner;
    std::function<bool(const std::string&, bool)> hudShow;
    std::function<void(EntityID, float, float, float, float)> setColor;
    std::function<void(EntityID, float, float, float)> setEmissive;
    std::function<void(EntityID, bool)> setVisible;
    std::function<bool(const std::string&)> loadScene;
    std::function<void()> quit;
    std::function<bool(const std::string&, bool)> playSequence;
    std::function<void(const std::string&)> stopSequence;
    std::function<bool(EntityID, const std::string&, float, int32_t)> setAnimParam;
    std::function<bool(const std::string&)> showWidget;
    std::function<void(const std::string&)> hideWidget;
    std::function<void(const std::string&, const std::string&)> setWidgetValue;
    std::function<bool(const std::string&)> widgetClicked;
    std::function<bool(EntityID, const std::string&, glm::vec3&)> getSocket;
    std::function<std::string(EntityID)> getAnimState;
    // The prefab's root; `made`, when given, gets every entity the spawn made.
    // `admit`, when given, is asked before anything is made whether the
    // prefab's entities (and how many of them carry a Script) may be.
    using SpawnAdmission = std::function<bool(uint32_t entities, uint32_t scripted)>;
    std::function<EntityID(const std::string&, const glm::vec3&, float, std::vector<EntityID>* made,
                           const SpawnAdmission& admit)>
        spawn;
    std::function<glm::vec2()> mousePosition;
    std::function<bool(float, glm::vec3&)> mouseToWorld;
    // False when the store refuses the key by its bounds (length, count); a failed write is only logged.
    std::function<bool(const std::string&, double)> saveNumber;
    std::function<bool(const std::string&, double&)> loadNumber;
    std::function<void(const std::string&, MenuSpec)> defineMenu;
    std::function<bool(const std::string&, bool)> showMenu;
    std::function<void()> popMenu;
    std::function<void()> hideMenus;
    std::function<void(bool)> setPaused;
    std::function<bool()> isPaused;
    std::function<void(bool)> setFullscreen;
    std::function<bool()> isFullscreen;
    std::function<bool()> settingsMenu;
    std::function<bool()> isHeadless;
    std::function<void(MenuSpec)> settingsRows;
    std::function<void(bool)> voiceEnable;
    std::function<bool()> voiceEnabled;
    std::function<bool(const std::string&)> voiceMode;
    std::function<void(bool)> voiceTalk;
    std::function<void(const std::string&)> voiceChannels;
    std::function<void(int32_t, bool)> voiceMute;
    std::function<bool(int32_t)> voiceMuted;
    std::function<std::vector<uint32_t>()> voiceTalking;
    std::function<bool()> voiceTransmitting;
    std::function<void(int32_t, const std::string&)> voiceName;
    std::function<bool()> voiceMenu;
    std::function<bool(int32_t, int32_t, uint8_t)> voicePlayer;
    std::function<bool(int32_t, const glm::vec3&)> voicePosition;
    // Game data: documents by path, runtime tables by name; null when absent.
    // The pointers are read at once, within the Lua call that asked.
    std::function<const asset::DataTableDocument*(const std::string&)> dataTableDocument;
    std::function<const asset::CurveDocument*(const std::string&)> curveDocument;
    std::function<const asset::RuntimeDataTable*(const std::string&)> findDataTable;
};

}  // namespace zorv::scripting
