// The engine side of the zorv API's hooks. Each hook holds the engine and does
// nothing (or answers its neutral value) when the service it needs is absent.
// Slots whose services the engine does not have yet (HUD and menu screens,
// widgets, the camera manager, sequences, animation parameters, voice sessions)
// stay empty, and their Lua functions give their neutral results.

#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "app/Engine.h"
#include "app/ScriptModule.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleVariables.h"
#include "core/Log.h"
#include "editor/ProjectManager.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "scripting/ScriptHostHooks.h"
#include "world/Components.h"
#include "world/Prefab.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using core::LogLevel;
namespace fs = std::filesystem;

constexpr std::array<std::string_view, 8> kHudElements = {"health", "mana",    "score",     "ammo",
                                                          "minimap", "compass", "crosshair", "voice"};

// Gives an entity its material, adding a default one if there is none, so a colour can be set on
// anything alive. Callers check that the entity is alive first. The reference is looked up after
// the add and used at once, not kept.
MaterialParamsComponent& MaterialOf(core::World& world, EntityID entity) {
    if (!world.HasComponent<MaterialParamsComponent>(entity)) world.AddComponent(entity, MaterialParamsComponent{});
    return world.GetComponent<MaterialParamsComponent>(entity);
}

// Each open project with a name gets its own file: with "Saved" and a project "Demo" the path is
// "Saved/Demo/script_values.json". Without one it is "Saved/script_values.json".
std::string ScriptValuesPath(const Engine& engine) {
    std::string saved = engine.GetSavedDirectory().empty() ? std::string("Saved") : engine.GetSavedDirectory();
    editor::ProjectManager& projects = editor::ProjectManager::Get();
    if (projects.IsOpen() && !projects.GetProject().name.empty()) saved += "/" + projects.GetProject().name;
    return saved + "/script_values.json";
}

std::optional<nlohmann::json> ReadScriptValues(const std::string& path) {
    std::optional<std::string> text = platform::ReadFileToString(path);
    if (!text) return std::nullopt;
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value. A
    // missing file and a broken one then look the same to the callers.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

// Reads the whole file, changes one key and writes everything back, so the other keys survive.
// When the file is missing or cannot be parsed, it starts again from an empty object. Every call
// costs a read and a write.
void SaveScriptNumber(const Engine& engine, const std::string& key, double value) {
    const std::string path = ScriptValuesPath(engine);
    nlohmann::json document = ReadScriptValues(path).value_or(nlohmann::json::object());
    // A file that holds something else than an object is replaced by one.
    if (!document.is_object()) document = nlohmann::json::object();
    document[key] = value;
    std::error_code ec;
    // The error code is there to keep this from throwing. If the directory cannot be made, the
    // write below fails and logs the warning.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!platform::WriteFileAtomic(path, document.dump(2))) {
        core::Log<"Scripting">(LogLevel::Warning, "zorv.saveNumber: could not write '{}'", path);
    }
}

// The output is written only when the result is true, so a caller's default survives a missing key
// or file.
bool LoadScriptNumber(const Engine& engine, const std::string& key, double& out) {
    const std::optional<nlohmann::json> document = ReadScriptValues(ScriptValuesPath(engine));
    if (!document || !document->is_object()) return false;
    auto it = document->find(key);
    // A value of another type counts as absent. This includes a saved NaN or infinity, which the
    // JSON library writes as null.
    if (it == document->end() || !it->is_number()) return false;
    out = it->get<double>();
    return true;
}

// Returns the null entity without a world and passes on whatever root a failed instantiation gave.
// A root without a Transform is returned as it is, with position and yaw unused.
EntityID SpawnPrefab(core::World* world, const std::string& prefab, const glm::vec3& position, float yaw) {
    if (!world) return kNullEntity;
    const EntityID root = core::InstantiatePrefab(*world, prefab);
    if (!root.IsValid() || !world->HasComponent<Transform>(root)) return root;
    Transform& transform = world->GetComponent<Transform>(root);
    // Replaces the position stored in the prefab; it is not added to it.
    transform.position = position;
    if (yaw != 0.0f) {
        // A turn about the Y axis by yaw in radians, in the order w, x, y, z with half the angle:
        // a yaw of pi gives w 0 and y 1, a half turn. Multiplied from the left, it comes on top of
        // the prefab's own rotation instead of replacing it.
        const glm::quat turn(std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f);
        transform.rotation = turn * transform.rotation;
    }
    return root;
}

}  // namespace

scripting::ScriptHostHooks MakeScriptHostHooks(Engine& engine) {
    // The hooks copy this pointer, so the engine must outlive them. They ask it for the world on
    // each call and do not hold on to one.
    Engine* e = &engine;
    scripting::ScriptHostHooks hooks;
    // No HUD screen yet: the known names still answer, so scripts can check them.
    hooks.hudShow = [](const std::string& element, bool) {
        // The show flag has no effect; the answer only tells whether the name is known.
        for (std::string_view name : kHudElements) {
            if (name == element) return true;
        }
        return false;
    };
    hooks.setColor = [e](EntityID entity, float r, float g, float b, float a) {
        core::World* world = e->GetWorld();
        // A script can keep an id after its entity is gone, so a dead one is ignored.
        if (!world || !world->IsAlive(entity)) return;
        MaterialOf(*world, entity).baseColor = glm::vec4(r, g, b, a);
    };
    hooks.setEmissive = [e](EntityID entity, float r, float g, float b) {
        core::World* world = e->GetWorld();
        if (!world || !world->IsAlive(entity)) return;
        MaterialOf(*world, entity).emissive = glm::vec3(r, g, b);
    };
    hooks.setVisible = [e](EntityID entity, bool visible) {
        core::World* world = e->GetWorld();
        // Unlike the colour hooks, this adds no component: without a mesh there is nothing to show
        // or hide.
        if (!world || !world->IsAlive(entity) || !world->HasComponent<MeshComponent>(entity)) return;
        world->GetComponent<MeshComponent>(entity).visible = visible;
    };
    hooks.loadScene = [e](const std::string& path) {
        // Checked here so that the script learns of a wrong path at once. True means that the load
        // was requested, not that the scene has loaded.
        if (!asset::VirtualFileSystem::Get().Exists(path)) {
            core::Log<"App">(LogLevel::Error, "zorv.loadScene: '{}' not found", path);
            return false;
        }
        e->RequestSceneLoad(path);
        return true;
    };
    hooks.quit = [e] { e->RequestQuit(); };
    hooks.spawn = [e](const std::string& prefab, const glm::vec3& position, float yaw) {
        return SpawnPrefab(e->GetWorld(), prefab, position, yaw);
    };
    hooks.mousePosition = [e] {
        if (e->IsHeadless() || !e->IsWindowCreated()) return glm::vec2(-1.0f, -1.0f);
        float x = 0.0f, y = 0.0f;
        platform::Input::Instance().GetMousePosition(x, y);
        const ViewportRect view = e->GetGameViewportRect();
        // Relative to the game view: a pointer at (500, 300) with the view at (200, 100) gives
        // (300, 200). Left of or above the view the numbers are negative.
        return glm::vec2(x - view.x, y - view.y);
    };
    hooks.saveNumber = [e](const std::string& key, double value) { SaveScriptNumber(*e, key, value); };
    hooks.loadNumber = [e](const std::string& key, double& out) { return LoadScriptNumber(*e, key, out); };
    hooks.setPaused = [e](bool paused) { e->SetScriptPaused(paused); };
    hooks.isPaused = [e] { return e->IsScriptPaused(); };
    hooks.setFullscreen = [e](bool on) {
        // The window is asked for only after both tests, as a run may have none.
        if (!e->IsHeadless() && e->IsWindowCreated()) e->GetWindow().SetFullscreen(on);
    };
    hooks.isFullscreen = [e] { return e->IsWindowCreated() && e->GetWindow().IsFullscreen(); };
    hooks.isHeadless = [e] { return e->IsHeadless(); };
    // The variable may not exist yet (no voice chat); a valid mode is still accepted.
    hooks.voiceMode = [](const std::string& mode) {
        // Anything but these two exact words is refused and leaves the variable alone.
        if (mode != "ptt" && mode != "open") return false;
        (void)core::CVarRegistry::Instance().SetFromString("voice.Mode", mode == "open" ? "1" : "0");
        // True means that the mode is a valid one, whether or not the variable took it.
        return true;
    };
    return hooks;
}

}  // namespace zorv::app
