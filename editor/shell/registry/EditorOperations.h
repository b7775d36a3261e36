#pragma once
// What the editor application does when a window asks, beyond the services it
// lends the windows: placing, bounds, the project browser, the builds, showing
// windows and opening assets. The application implements it, so the window
// layer beneath the application holds only this. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
enum class TypingStart : uint8_t;
}

namespace zorv::editor {

struct Ray;

class EditorOperations {
public:
    // Where a placed or spawned entity goes: the viewport's centre on the scene, and in front of the camera.
    virtual glm::vec3 PlacementPoint() const = 0;
    virtual glm::vec3 SpawnPoint() const = 0;
    // A place-actor entry by id at `position`, one undo step named `undoLabel`; invalid when it made none.
    virtual EntityID PlaceActor(core::World& world, std::string_view id, std::string_view undoLabel, const glm::vec3& position) = 0;
    // The ray under a viewport cursor position, with the camera that draws the picture.
    virtual Ray SceneRay(glm::vec2 cursor) const = 0;
    virtual bool GetEntityWorldBounds(const core::World& world, EntityID entity, glm::vec3& minimum, glm::vec3& maximum) const = 0;
    virtual void RequestPreferencesWindow() = 0;
    virtual void OpenCommandPalette() = 0;
    // The frame's UI opens a field for typing; nothing before the first frame.
    virtual void OpenForTyping(ui::TypingStart start) = 0;
    virtual bool OpenProjectBrowser(int tab, bool startedWithoutProject) = 0;
    virtual std::string BuildNavigation(core::World& world) = 0;
    virtual void BuildNavigationWithProgress(core::World& world) = 0;
    virtual void BuildReflectionCapturesWithProgress() = 0;
    virtual void BuildAll(core::World& world) = 0;
    virtual bool ShowPanel(std::string_view panel, std::string_view beside) = 0;
    virtual bool OpenAsset(const std::string& path, bool saveAfterOpen, std::string* why) = 0;
    virtual bool IsAskingToOpen() const = 0;

protected:
    ~EditorOperations() = default;
};

}  // namespace zorv::editor
