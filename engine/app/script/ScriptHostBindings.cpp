// The engine side of the zorv API's hooks. Each hook holds the engine and does
// nothing (or answers its neutral value) when the service it needs is absent.
// Slots whose services the engine does not have yet stay empty, and their
// Lua functions give their neutral results.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/engine/Engine.h"
#include "app/interfaces/GameplayCameras.h"
#include "app/interfaces/GameScreens.h"
#include "app/script/ScriptMenus.h"
#include "app/script/ScriptModule.h"
#include "app/script/ScriptValues.h"
#include "app/script/ViewportPlanePick.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceSession.h"
#include "asset/DataTableRegistry.h"
#include "asset/DocumentCache.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleVariables.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "gameplay/SequenceRuntime.h"
#include "net/VoiceRelay.h"
#include "platform/Input.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/SkeletonAsset.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "screens/WidgetLayer.h"
#include "scripting/ScriptHostHooks.h"
#include "world/Components.h"
#include "world/Prefab.h"
#include "world/World.h"
#include "app/interfaces/RenderHooks.h"

namespace zorv::app {
namespace {

using core::LogLevel;

// The names hudShow accepts when there is no HUD to ask; they have to match what SetElementVisible
// knows for a script to get the same answer in both cases.
constexpr std::array<std::string_view, 8> kHudElements = {"health", "mana",    "score",     "ammo",
                                                          "minimap", "compass", "crosshair", "voice"};

// Adds a default component on first use, so setting one value on an entity without material
// parameters gives it the defaults for the rest. Callers test that the entity is alive first.
MaterialParamsComponent& MaterialOf(core::World& world, EntityID entity) {
    if (!world.HasComponent<MaterialParamsComponent>(entity)) world.AddComponent(entity, MaterialParamsComponent{});
    return world.GetComponent<MaterialParamsComponent>(entity);
}

// The HUD screen when the run has one (not headless, not a render test).
screens::HUDScreen* HudOf(const Engine& engine) {
    screens::ScreenManager* manager = engine.GetScreenManager();
    return manager ? dynamic_cast<screens::HUDScreen*>(manager->GetScreen(screens::kHudScreenId)) : nullptr;
}

// A file a script names, by the project's one path rule; a refusal is said
// once per function and path (a script may ask every frame), up to a bound.
std::optional<std::string> ScriptPath(std::string_view function, const std::string& path) {
    std::string why;
    std::optional<std::string> name = asset::VirtualFileSystem::Get().ResolveProjectPath({}, path, &why);
    if (name) return name;
    // One set for the whole program, shared by all callers and so guarded by the mutex.
    static std::mutex mutex;
    static std::set<std::string> reported;
    constexpr size_t kMaxReported = 256;
    std::lock_guard lock(mutex);
    // The newline keeps function and path apart in the key. The size test comes first, so after
    // 256 entries nothing more is inserted or logged, and a script that keeps making up new paths
    // cannot grow the set further.
    if (reported.size() < kMaxReported && reported.insert(std::string(function) + '\n' + path).second)
        core::Log<"Scripting">(LogLevel::Warning, "{}: refusing '{}': {}", function, core::LoggedName(path),
                               core::LoggedName(why));
    return std::nullopt;
}

// Makes the prefab's entities and places the root; the others get no change here. Without a world
// the answer is the null entity, otherwise whatever root InstantiatePrefab gave, valid or not.
EntityID SpawnPrefab(core::World* world, const std::string& prefab, const glm::vec3& position, float yaw,
                     std::vector<EntityID>* made, const core::PrefabAdmission& admit) {
    if (!world) return kNullEntity;
    std::vector<EntityID> created;
    const EntityID root = core::InstantiatePrefab(*world, prefab, created, admit);
    // Handed over before the root is tested, so the caller learns of the entities made even when
    // the root is not valid.
    if (made) *made = std::move(created);
    if (!root.IsValid() || !world->HasComponent<Transform>(root)) return root;
    Transform& transform = world->GetComponent<Transform>(root);
    transform.position = position;
    if (yaw != 0.0f) {
        // Yaw in radians about the y axis, as a quaternion in w, x, y, z order: a yaw of pi/2
        // gives about (0.707, 0, 0.707, 0).
        const glm::quat turn(std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f);
        // Multiplied from the left, so the yaw is applied after the prefab's own rotation, about
        // the outer y axis and not the turned one.
        transform.rotation = turn * transform.rotation;
    }
    return root;
}

// A socket of the entity's model in world space: the mesh settings' sockets
// first, then the skeleton's, on the bone's current pose or its bind pose.
bool SocketPosition(const Engine& engine, EntityID entity, const std::string& socket, glm::vec3& out) {
    // The socket's matrix is built in model space first, then the entity's transform is applied;
    // the output is written only on success.
    core::World* world = engine.GetWorld();
    if (!world || !world->IsAlive(entity) || !world->HasComponent<MeshAssetComponent>(entity)) return false;
    const MeshAssetComponent& mesh = world->GetComponent<MeshAssetComponent>(entity);
    // The path is a fixed array that may be full without a terminator, so the length is bounded by
    // the array's size.
    const std::string model(mesh.path, strnlen(mesh.path, sizeof(mesh.path)));
    if (model.empty()) return false;
    const rhi::MeshSettings& settings = rhi::GetMeshSettings(model);
    glm::mat4 local(1.0f);
    // A mesh socket hides a skeleton socket of the same name, and no bone is looked up for it.
    if (const rhi::MeshSocket* meshSocket = settings.FindSocket(socket)) {
        local = rhi::GetMeshSocketMatrix(*meshSocket);
    } else {
        const rhi::SkeletonAsset* skeleton = rhi::GetSkeletonAsset(model);
        const rhi::SkeletonSocket* found = skeleton ? skeleton->FindSocket(socket) : nullptr;
        if (!found) return false;
        glm::mat4 bone(1.0f);
        const rhi::AnimatedMeshRuntime* anim = engine.Published<rhi::AnimatedMeshRuntime>();
        // The live pose wins; with no animation runtime, or when it has no transform for this
        // bone, the skeleton's stored pose is used.
        if (!anim || !anim->GetBoneTransform(entity, found->bone, bone)) {
            const int32_t index = skeleton->FindBone(found->bone);
            if (index < 0) return false;  // a socket on a bone the skeleton lacks
            // The scale stands on the left, so it shrinks or grows the bone's offset too: with
            // importScale 0.01 a bone at height 150 ends at 1.5.
            bone = glm::scale(glm::mat4(1.0f), glm::vec3(settings.importScale)) * skeleton->GetBoneModelMatrix(index);
        }
        // The socket's own offset applies in the bone's space, so it follows the bone's rotation.
        local = bone * rhi::GetSkeletonLocalMatrix(found->position, found->rotation);
    }
    if (world->HasComponent<Transform>(entity)) {
        const Transform& t = world->GetComponent<Transform>(entity);
        // Applied right to left: scale, rotation, translation. For an entity at (10, 0, 0) with
        // scale 2 and no rotation, a socket at (1, 0, 0) comes out at (12, 0, 0).
        local = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation) *
                glm::scale(glm::mat4(1.0f), t.scale) * local;
    }
    // The fourth column holds the translation, which is the socket's position; its rotation is
    // dropped.
    out = glm::vec3(local[3]);
    return true;
}

// Voice peers heard within this window count as talking.
constexpr float kTalkingWindow = 0.3f;

// The voice hooks ask for their service again at each call, so they can be made before voice
// starts and still answer without it: a missing service reads as off, not muted, or an empty list.
void AddVoiceHooks(Engine* e, scripting::ScriptHostHooks& hooks) {
    hooks.voiceEnable = [e](bool on) {
        if (VoiceControl* control = e->Published<VoiceControl>()) control->SetEnabled(on);
    };
    hooks.voiceEnabled = [e] {
        const VoiceControl* control = e->Published<VoiceControl>();
        return control && control->IsEnabled();
    };
    hooks.voiceTalk = [e](bool held) {
        if (VoiceControl* control = e->Published<VoiceControl>()) control->SetPushToTalkHeld(held);
    };
    hooks.voiceTransmitting = [e] {
        const VoiceControl* control = e->Published<VoiceControl>();
        return control && control->IsTransmitting();
    };
    hooks.voiceName = [e](int32_t peer, const std::string& name) {
        if (VoiceControl* control = e->Published<VoiceControl>())
            (void)control->SetSpeakerName(static_cast<uint32_t>(peer), name);
    };
    hooks.voiceChannels = [e](const std::string& text) {
        if (VoiceSession* session = e->Published<VoiceSession>()) session->SetChannels(ParseVoiceChannels(text));
    };
    hooks.voiceMute = [e](int32_t peer, bool muted) {
        // Peer ids are signed on the script side and unsigned in the session; a negative one
        // wraps, so -1 becomes 4294967295.
        if (VoiceSession* session = e->Published<VoiceSession>()) session->SetPeerMuted(static_cast<uint32_t>(peer), muted);
    };
    hooks.voiceMuted = [e](int32_t peer) {
        const VoiceSession* session = e->Published<VoiceSession>();
        return session && session->IsMuted(static_cast<uint32_t>(peer));
    };
    hooks.voiceTalking = [e] {
        const VoiceSession* session = e->Published<VoiceSession>();
        return session ? session->GetTalkingPeers(kTalkingWindow) : std::vector<uint32_t>{};
    };
    // Only a relaying session (a server) keeps per-peer records.
    hooks.voicePlayer = [e](int32_t peer, int32_t player, uint8_t team) {
        const VoiceSession* session = e->Published<VoiceSession>();
        net::VoiceRelay* relay = session ? session->GetRelay() : nullptr;
        // False lets the script tell a client, or a run without voice, from a server that took the
        // record.
        if (!relay) return false;
        relay->SetPeerIdentity(static_cast<uint32_t>(peer), static_cast<uint32_t>(player), team);
        return true;
    };
    hooks.voicePosition = [e](int32_t peer, const glm::vec3& position) {
        const VoiceSession* session = e->Published<VoiceSession>();
        net::VoiceRelay* relay = session ? session->GetRelay() : nullptr;
        if (!relay) return false;
        relay->SetPeerPosition(static_cast<uint32_t>(peer), position.x, position.y, position.z);
        return true;
    };
}

}  // namespace

// Fills the table of hooks that scripts call into. The lambdas capture the engine's address and
// not its services, which they look up at each call, so services may come and go while the table
// is in use, but the engine has to outlive it.
scripting::ScriptHostHooks MakeScriptHostHooks(Engine& engine) {
    Engine* e = &engine;
    scripting::ScriptHostHooks hooks;
    hooks.setCamera = [e](const glm::vec3& position, const glm::vec3& target, float fov) {
        if (GameplayCameras* found = e->Published<GameplayCameras>()) found->SetScriptCamera(position, target, fov);
    };
    hooks.releaseCamera = [e] {
        if (GameplayCameras* gameplay = e->Published<GameplayCameras>()) gameplay->ReleaseScriptCamera();
    };
    hooks.playSequence = [e](const std::string& name, bool loop) {
        gameplay::SequenceRuntime* sequences = e->Published<gameplay::SequenceRuntime>();
        // Resolved before the runtime is tested, so a refused path is logged in runs without
        // sequences too.
        const std::optional<std::string> path = ScriptPath("zorv.playSequence", name);
        return sequences && path && sequences->Play(*path, loop);
    };
    hooks.stopSequence = [e](const std::string& name) {
        if (gameplay::SequenceRuntime* sequences = e->Published<gameplay::SequenceRuntime>()) sequences->Stop(name);
    };
    hooks.hudText = [e](int32_t kind, const std::string& text) {
        screens::HUDScreen* hud = HudOf(*e);
        if (!hud) return;
        // Kind 0 is the interaction prompt; any other value is the status text.
        if (kind != 0) {
            hud->SetStatusText(text);
        } else {
            hud->SetInteractionPrompt(text);
        }
    };
    hooks.hudHealth = [e](float value) {
        if (screens::HUDScreen* hud = HudOf(*e)) hud->SetHealth(value);
    };
    hooks.hudScore = [e](int32_t value) {
        if (screens::HUDScreen* hud = HudOf(*e)) hud->SetScore(value);
    };
    hooks.hudScoreLabel = [e](const std::string& label) {
        if (screens::HUDScreen* hud = HudOf(*e)) hud->SetScoreLabel(label);
    };
    hooks.hudBanner = [e](const std::string& text, float seconds) {
        if (screens::HUDScreen* hud = HudOf(*e)) hud->SetBanner(text, seconds);
    };
    hooks.hudShow = [e](const std::string& element, bool visible) {
        if (screens::HUDScreen* hud = HudOf(*e)) return hud->SetElementVisible(element, visible);
        // Without a HUD the known names still answer, so scripts can check them.
        for (std::string_view name : kHudElements) {
            if (name == element) return true;
        }
        return false;
    };
    hooks.showWidget = [e](const std::string& path) {
        const std::optional<std::string> name = ScriptPath("zorv.showWidget", path);
        GameScreens* screens = e->Published<GameScreens>();
        return name && screens && screens->Layer().Show(*name);
    };
    hooks.hideWidget = [e](const std::string& path) {
        if (GameScreens* screens = e->Published<GameScreens>()) screens->Layer().Hide(path);
    };
    hooks.setWidgetValue = [e](const std::string& key, const std::string& value) {
        if (GameScreens* found = e->Published<GameScreens>()) found->Layer().SetBindingValue(key, value);
    };
    hooks.widgetClicked = [e](const std::string& name) {
        GameScreens* screens = e->Published<GameScreens>();
        return screens && screens->Layer().ConsumeClick(name);
    };
    hooks.setColor = [e](EntityID entity, float r, float g, float b, float a) {
        core::World* world = e->GetWorld();
        // A script may keep an entity id past the entity's end, so it is tested before MaterialOf,
        // which could otherwise try to add a component to it.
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
        // Unlike the colour hooks this adds nothing: an entity without a mesh component is left
        // alone.
        if (!world || !world->IsAlive(entity) || !world->HasComponent<MeshComponent>(entity)) return;
        world->GetComponent<MeshComponent>(entity).visible = visible;
    };
    hooks.loadScene = [e](const std::string& path) {
        const std::optional<std::string> name = ScriptPath("zorv.loadScene", path);
        if (!name) return false;
        // Tested here, while the script can still be told: the load is only requested below, and
        // its outcome does not come back through this call.
        if (std::string why; !asset::VirtualFileSystem::Get().Exists(*name, &why)) {
            core::Log<"App">(LogLevel::Error, "zorv.loadScene: '{}' {}", core::LoggedName(path), why);
            return false;
        }
        e->RequestSceneLoad(*name);
        return true;
    };
    hooks.quit = [e] { e->RequestQuit(); };
    hooks.spawn = [e](const std::string& prefab, const glm::vec3& position, float yaw, std::vector<EntityID>* made,
                      const scripting::ScriptHostHooks::SpawnAdmission& admit) {
        const std::optional<std::string> path = ScriptPath("zorv.spawn", prefab);
        // On a refused path, as without a world, the answer is the null entity and the list of
        // made entities is left as it was.
        return path ? SpawnPrefab(e->GetWorld(), *path, position, yaw, made, admit) : kNullEntity;
    };
    hooks.mousePosition = [e] {
        // (-1, -1) stands for no window. A real answer can be negative too, since it is relative
        // to the game viewport: window x 50 with view.x 200 gives -150.
        if (e->IsHeadless() || !e->IsWindowCreated()) return glm::vec2(-1.0f, -1.0f);
        float x = 0.0f, y = 0.0f;
        platform::Input::Instance().GetMousePosition(x, y);
        const ViewportRect view = e->GetGameViewportRect();
        return glm::vec2(x - view.x, y - view.y);
    };
    hooks.mouseToWorld = [e](float planeHeight, glm::vec3& out) {
        if (e->IsHeadless() || !e->IsWindowCreated() || !e->GetRenderer()) return false;
        float x = 0.0f, y = 0.0f;
        // Left in window pixels, unlike in mousePosition, because the pick takes the viewport
        // rectangle as well.
        platform::Input::Instance().GetMousePosition(x, y);
        const RenderHooks* render = e->Published<RenderHooks>();
        return render && PickHorizontalPlane(e->GetGameViewportRect(), render->GetFrameCamera().viewProjection, x, y,
                                             planeHeight, out);
    };
    hooks.saveNumber = [e](const std::string& key, double value) {
        // Failures are logged there; only a refused key is the script's error.
        return SaveScriptNumber(ScriptValuesPath(e->GetSavedDirectory()), key, value) != ScriptNumberSave::Refused;
    };
    hooks.loadNumber = [e](const std::string& key, double& out) {
        // Stored numbers are finite (JSON has no NaN), so NaN marks a missing one.
        const double value = LoadScriptNumber(ScriptValuesPath(e->GetSavedDirectory()), key, std::numeric_limits<double>::quiet_NaN());
        // The output keeps the caller's value when nothing is stored.
        if (std::isnan(value)) return false;
        out = value;
        return true;
    };
    hooks.setPaused = [e](bool paused) { e->SetSimulationPaused(paused); };
    hooks.isPaused = [e] { return e->IsSimulationPaused(); };
    hooks.setFullscreen = [e](bool on) {
        if (!e->IsHeadless() && e->IsWindowCreated()) e->GetWindow().SetFullscreen(on);
    };
    // The window test comes first, so GetWindow is asked only once a window exists; without one
    // the answer is false.
    hooks.isFullscreen = [e] { return e->IsWindowCreated() && e->GetWindow().IsFullscreen(); };
    hooks.isHeadless = [e] { return e->IsHeadless(); };
    hooks.settingsMenu = [e] {
        GameScreens* screens = e->Published<GameScreens>();
        return screens && screens->ShowSettingsMenu(true);
    };
    hooks.voiceMenu = [e] {
        GameScreens* screens = e->Published<GameScreens>();
        return screens && screens->ShowVoiceMenu(*e, true);
    };
    hooks.defineMenu = [e](const std::string& name, scripting::MenuSpec spec) {
        // A menu defined while no screens are published is dropped, so the script would have to
        // define it again.
        if (GameScreens* screens = e->Published<GameScreens>()) DefineScriptMenu(*screens, name, std::move(spec));
    };
    hooks.showMenu = [e](const std::string& name, bool push) {
        // The voice menu is named once it has been shown; before that the engine builds it.
        uint8_t id = 0;
        GameScreens* screens = e->Published<GameScreens>();
        if (!screens) return false;
        if (name == "voice" && screens->Manager() && !screens->FindNamedMenuId(name, id)) return screens->ShowVoiceMenu(*e, push);
        return ShowScriptMenu(*screens, name, push);
    };
    hooks.popMenu = [e] {
        if (GameScreens* screens = e->Published<GameScreens>()) PopScriptMenu(*screens);
    };
    hooks.hideMenus = [e] {
        if (GameScreens* screens = e->Published<GameScreens>()) HideScriptMenus(*screens);
    };
    hooks.settingsRows = [e](scripting::MenuSpec spec) {
        GameScreens* screens = e->Published<GameScreens>();
        // Called even without screens or settings, with null in place of the model, where the
        // other menu hooks skip their call.
        SetScriptSettingsRows(screens ? screens->Settings() : nullptr, std::move(spec));
    };
    hooks.setAnimParam = [e](EntityID entity, const std::string& name, float value, int32_t kind) {
        rhi::AnimatedMeshRuntime* anim = e->Published<rhi::AnimatedMeshRuntime>();
        if (!anim) return false;
        // Kind 1 is a bool, true for anything but 0; kind 2 is an integer; any other kind is a
        // float.
        if (kind == 1) return anim->SetBoolParam(entity, name, value != 0.0f);
        if (kind == 2) {
            // Truncated toward zero; NaN and values beyond 32 bits saturate.
            const double whole = std::isnan(value) ? 0.0 : std::trunc(static_cast<double>(value));
            // Clamped in double, which holds both bounds exactly; a float would round 2147483647
            // up to 2147483648, which is past int32_t and makes the cast below undefined. So 3e9
            // ends at 2147483647, and -2.7 at -2.
            const double clamped = std::clamp(whole, -2147483648.0, 2147483647.0);
            return anim->SetIntParam(entity, name, static_cast<int32_t>(clamped));
        }
        return anim->SetFloatParam(entity, name, value);
    };
    hooks.getSocket = [e](EntityID entity, const std::string& socket, glm::vec3& out) {
        return SocketPosition(*e, entity, socket, out);
    };
    hooks.getAnimState = [e](EntityID entity) {
        const rhi::AnimatedMeshRuntime* anim = e->Published<rhi::AnimatedMeshRuntime>();
        // Without a runtime the state name is empty.
        return anim ? anim->GetStateName(entity) : std::string();
    };
    // The variable may not exist yet (no voice chat); a valid mode is still accepted.
    hooks.voiceMode = [](const std::string& mode) {
        // The comparison is exact, so "Open" is refused. A true answer says that the word is
        // valid, not that the variable was set.
        if (mode != "ptt" && mode != "open") return false;
        (void)core::CVarRegistry::Instance().SetFromString("voice.Mode", mode == "open" ? "1" : "0");
        return true;
    };
    hooks.dataTableDocument = [](const std::string& path) -> const asset::DataTableDocument* {
        const std::optional<std::string> name = ScriptPath("zorv.dataTable", path);
        // Null for a refused path, which ScriptPath has reported by then.
        return name ? asset::GetDataTableDocument(*name) : nullptr;
    };
    hooks.curveDocument = [](const std::string& path) -> const asset::CurveDocument* {
        const std::optional<std::string> name = ScriptPath("zorv.evalCurve", path);
        return name ? asset::GetCurveDocument(*name) : nullptr;
    };
    // Takes a table's name rather than a file path, so it goes to the registry without ScriptPath.
    hooks.findDataTable = [](const std::string& name) { return asset::DataTableRegistry::Get().Find(name); };
    AddVoiceHooks(e, hooks);
    return hooks;
}

}  // namespace zorv::app
