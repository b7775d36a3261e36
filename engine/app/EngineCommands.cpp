// Console commands with quick numbers about the running engine, the frame cap
// and pokes at the ECS world.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/ContentModule.h"
#include "app/Engine.h"
#include "app/FramePacingModule.h"
#include "app/ExperimentCommand.h"
#include "app/GameplayCommands.h"
#include "app/OnlineCommand.h"
#include "app/PhysicsTestCommands.h"
#include "app/SaveLoadScreenHooks.h"
#include "app/ScreensModule.h"
#include "app/TestCasterCommands.h"
#include "app/VoiceCommands.h"
#include "asset/DataTableCommand.h"
#include "asset/LocalizationCommand.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "diagnostics/Telemetry.h"
#include "physics/PhysicsWorld.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

// Formats the last measured frame time two ways, next to the running step and frame totals. A time
// of 0.02 s prints as "FPS: 50.0 (20.00 ms)".
std::string StatFps(const Engine& engine) {
    // Both figures from the one measured time of the last frame, so they always agree.
    const double frameTime = engine.GetMeasuredFrameTime();
    // A frame time of zero is reported as 0 fps instead of being divided by.
    const float fps = frameTime > 0.0 ? static_cast<float>(1.0 / frameTime) : 0.0f;
    const float ms = static_cast<float>(frameTime * 1000.0);
    char buffer[128];
    // The casts below match %llu exactly; uint64_t is a different type on some platforms.
    std::snprintf(buffer, sizeof(buffer), "FPS: %.1f (%.2f ms)  Ticks: %llu  Frames: %llu", fps, ms,
                  static_cast<unsigned long long>(engine.GetTotalSteps()),
                  static_cast<unsigned long long>(engine.GetFramesCompleted()));
    return buffer;
}

// Without an argument the interval becomes 5 seconds. A text that does not parse returns the
// parser's refusal before anything is changed, so the running interval survives a typing mistake.
std::string StatFrames(Engine& engine, const Args& args) {
    double interval = 5.0;
    if (!args.empty()) {
        std::string refusal;
        // The bounds are the full range of double, so negative numbers get through and mean "off"
        // below instead of being refused.
        const std::optional<double> value = core::ParseArgument<double>(
            "stat.frames: seconds", args[0], std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
            refusal);
        if (!value) return refusal;
        // Zero and below turn the statistics off; anything else is at least half a second. So 0.1
        // becomes 0.5, 10 stays 10 and -3 becomes 0.
        interval = *value > 0.0 ? std::max(*value, 0.5) : 0.0;
    }
    engine.Get<FramePacingModule>().GetFrameStats().SetInterval(interval);
    if (interval <= 0.0) return "frame stats off";
    char buffer[64];
    // %f writes six decimals, so 0.5 shows as "0.500000". A huge interval is cut to the buffer and
    // still terminated.
    std::snprintf(buffer, sizeof(buffer), "%f", interval);
    return std::string("frame stats every ") + buffer + " s";
}

// With no argument this only reports the cap. With one it stores and applies the new cap first,
// and the reply is read back from the pacing module instead of echoing the request.
std::string MaxFps(Engine& engine, const Args& args) {
    if (!args.empty()) {
        std::string refusal;
        std::optional<double> requested = core::ParseArgument<double>(
            "t.maxfps: frame rate", args[0], std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
            refusal);
        if (!requested) return refusal;
        // A positive rate is held between 5 and 1000: 2 becomes 5 and 5000 becomes 1000. Zero or
        // less becomes 0, which means uncapped.
        requested = *requested > 0.0 ? std::clamp(*requested, 5.0, 1000.0) : 0.0;
        FramePacingModule& pacing = engine.Get<FramePacingModule>();
        // Stored before SetFrameCap below, which takes its value from GetUserFrameCap.
        pacing.SetUserFrameCap(*requested);
        // The next thermal check re-applies its limit on top of the new cap.
        pacing.SetLastThermalState(-1);
        pacing.SetFrameCap(engine, pacing.GetUserFrameCap(), "t.maxfps");
    }
    const double cap = engine.Get<FramePacingModule>().GetFrameCap();
    // The cast drops the fraction, so a cap of 59.94 is shown as 59 although the full value stays
    // in force.
    if (cap > 0.0) return "t.maxfps " + std::to_string(static_cast<long long>(cap));
    return "t.maxfps 0 (uncapped)";
}

// A missing physics world and one that is not initialised yet get the same answer, so the settings
// are read only from a running one.
std::string StatPhysics(const Engine& engine) {
    const physics::PhysicsWorld* physicsWorld = engine.GetPhysicsWorld();
    if (!physicsWorld || !physicsWorld->IsInitialized()) return "Physics not initialized";
    const glm::vec3 g = physicsWorld->GetSettings().gravity;
    char buffer[256];
    // Even three of the largest float values need about 150 characters here, so the line fits the
    // buffer.
    std::snprintf(buffer, sizeof(buffer), "Physics: gravity=(%.1f, %.1f, %.1f)", g.x, g.y, g.z);
    return buffer;
}

std::string StatEntities(const Engine& engine) {
    const core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    char buffer[96];
    // Two 32-bit counts take at most ten digits each, well inside the buffer.
    std::snprintf(buffer, sizeof(buffer), "Entities: %u  Archetypes: %u", world->GetEntityCount(),
                  world->GetArchetypeCount());
    return buffer;
}

// The engine is const but GetWorld hands out a mutable world, so this command can still change it.
// The entity gets a default Transform in every case and a name only when one is typed; later
// arguments are ignored.
std::string CreateEntity(const Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    const EntityID e = world->CreateEntity();
    world->AddComponent(e, Transform{});
    if (!args.empty()) {
        NameComponent name;
        core::CopyText(name.name, args[0]);
        world->AddComponent(e, name);
    }
    // This index is the number destroy_entity expects.
    return "Created entity " + std::to_string(e.index);
}

// The checks run from cheapest to most specific: world, argument, number, live entity. The first
// that fails supplies the answer, and nothing is destroyed until all have passed.
std::string DestroyEntity(const Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    if (args.empty()) return "Usage: destroy_entity <index>";
    std::string refusal;
    // The bounds rule out no uint32_t value; whether an index names an entity is decided by the
    // lookup below.
    const std::optional<uint32_t> index = core::ParseArgument<uint32_t>(
        "destroy_entity: index", args[0], 0, std::numeric_limits<uint32_t>::max(), refusal);
    if (!index) return refusal;
    const EntityID e = world->GetEntity(*index);
    // An invalid id and a dead entity get the same reply, so DestroyEntity is reached only with a
    // live one.
    if (!e.IsValid() || !world->IsAlive(e)) return "Entity not found";
    world->DestroyEntity(e);
    return "Entity destroyed";
}

std::string ListEntities(const Engine& engine) {
    const core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    return "Entities: " + std::to_string(world->GetEntityCount()) + "\n";
}

}  // namespace

// Called from Initialize before the world and physics exist. That works because the handlers look
// those up when the command runs, not here. They capture this, so the engine must outlive any
// command the console can still run.
void Engine::RegisterEngineCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    RegisterVoiceCommands(*this);
    console.RegisterCommand("stat.fps", "Show FPS and frame time", [this](const Args&) { return StatFps(*this); },
                            core::ConsoleAccess::Content);
    console.RegisterCommand("stat.frames",
                            "Log frame-time stats every N seconds (stat.frames 5; 0 = off). Also --frame-stats[=N].",
                            [this](const Args& args) { return StatFrames(*this, args); }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "t.maxfps",
        "Frame-rate cap: t.maxfps 30 (0 = uncapped). Mobile tiers default to 30 (Low) / 60. Also --max-fps=N.",
        [this](const Args& args) { return MaxFps(*this, args); }, core::ConsoleAccess::Content);
    console.RegisterCommand("stat.physics", "Show physics stats", [this](const Args&) { return StatPhysics(*this); },
                            core::ConsoleAccess::Content);
    console.RegisterCommand("stat.entities", "Show ECS entity/archetype count",
                            [this](const Args&) { return StatEntities(*this); }, core::ConsoleAccess::Content);
    // This command and destroy_entity alter the world and take the default access level; the
    // others registered directly here pass ConsoleAccess::Content.
    console.RegisterCommand("create_entity", "Create a blank entity with Transform",
                            [this](const Args& args) { return CreateEntity(*this, args); });
    console.RegisterCommand("destroy_entity", "Destroy entity by index",
                            [this](const Args& args) { return DestroyEntity(*this, args); });
    console.RegisterCommand("list_entities", "List all entities",
                            [this](const Args&) { return ListEntities(*this); }, core::ConsoleAccess::Content);
    RegisterTestCasterCommands(*this);
    RegisterFractureTestCommand(*this);
    RegisterShatterTestCommand(*this);
    RegisterOnlineCommand();
    // The top screen is entered again so it rebuilds its texts in the new locale.
    asset::RegisterLocalizationCommand([this] {
        const screens::ScreenManager* manager = Get<ScreensModule>().Manager();
        // No manager or no open screen skips the step. OnEnter runs here without a matching leave
        // call, so a screen's OnEnter must cope with running again while the screen is already up.
        if (screens::Screen* top = manager ? manager->GetTopScreen() : nullptr) top->OnEnter();
    });
    asset::RegisterDataTableCommand();
    // Needs the final saved directory, so ResolveSavedDirectory has to run before the commands are
    // registered.
    core::Telemetry::RegisterConsoleCommand(m_savedDirectory);
    RegisterExperimentCommand();
    RegisterSaveCommands(*this);
    // The manager is asked on every call: it is created later in start-up.
    asset::RegisterDlcConsoleCommands([this] { return Get<ContentModule>().DlcMounts(); });
    RegisterSequenceCommands(*this);
    RegisterSaveLoadScreenCommand(*this);  // answers "no screen manager" until the screens start
    RegisterTestCasterMaterialCommands(*this);
}

}  // namespace zorv::app
