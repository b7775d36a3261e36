/*
 * Holds the engine's module order as constant tables: the start-up steps with their modules, and
 * for each frame phase its steps with the module that does each. The start-up order is the first
 * table flattened, so moving a module there also moves the place its needs are checked against.
 * The tables are function-local statics built on first call, so static initialisers elsewhere can
 * ask for the order before main begins.
 */
#include "app/engine/ModuleOrder.h"

namespace zorv::app {

const std::vector<StartUpStep>& StartUpSteps() {
    // The gameplay group starts ahead of networking and the renderer, where the
    // programs have always started it, though the runtime services are its group.
    static const std::vector<StartUpStep> steps = {
        {"Physics", {"Physics"}},
        {"Online, data and persistence services",
         {"Online", "Localization", "CrashReport", "UserSettings", "Telemetry", "Experiments", "SaveGames", "Content"}},
        {"Gameplay systems, visual scripts, AI and effects", {"Gameplay", "VisualScript", "AI", "Effects", "Verse"}},
        {"Networking and the health endpoint", {"Network", "Health"}},
        {"Renderer, UI, editor and screens", {"Render", "DigitalHuman", "UI", "Screens"}},
        {"Runtime services", {"Streaming", "FramePacing", "Audio", "Voice", "GameSettings", "Script", "Python"}},
        {"The first project", {"Project"}},
    };
    return steps;
}

// Builds a new vector on each call, beginning Physics, Online, Localization. Its views point at
// string literals, so a copied name stays valid after the vector is gone.
std::vector<std::string_view> StartUpOrder() {
    std::vector<std::string_view> order;
    for (const StartUpStep& step : StartUpSteps()) order.insert(order.end(), step.modules.begin(), step.modules.end());
    return order;
}

const std::vector<FrameStep>& FrameSteps(FramePhase phase) {
    static const std::vector<FrameStep> network = {
        {"network manager update", "Network"},
        {"network notice on the HUD", "Screens"},
        {"voice session update", "Voice"},
    };
    // A phase's order is its own and does not follow start-up: Effects runs before Gameplay here,
    // though Gameplay starts first.
    static const std::vector<FrameStep> fixedStep = {
        {"VFX manager tick", "Effects"},
        {"sequence player and sequence runtime ticks", "Gameplay"},
        {"digital humans' faces", "DigitalHuman"},
        {"game module update", "Project"},
    };
    static const std::vector<FrameStep> frame = {
        {"game module HUD and simulation time", "Project"},
        {"widget layer clicks, screens and menu input", "Screens"},
        {"weather, decals and trails", "Effects"},
        {"camera manager", "Gameplay"},
        {"cloth and ropes", "Physics"},
        {"music and audio engine", "Audio"},
        {"microphone injection, voice menu, voice chat and the HUD's voice text", "Voice"},
        {"settings save", "UserSettings"},
    };
    static const std::vector<FrameStep> frameDone = {{"network send", "Network"}};
    static const std::vector<FrameStep> render = {{"render steps", "Render"}};
    static const std::vector<FrameStep> endFrame = {
        {"model reads' age", "Physics"},
        {"telemetry heartbeat", "Telemetry"},
        {"health sample", "Health"},
        {"pacing", "FramePacing"},
    };
    switch (phase) {
        case FramePhase::Network: return network;
        case FramePhase::FixedStep: return fixedStep;
        case FramePhase::Frame: return frame;
        case FramePhase::FrameDone: return frameDone;
        case FramePhase::Render: return render;
        // Leaves the switch for the return below it, so a value outside the enumerators also gets
        // a table.
        case FramePhase::EndFrame: break;
    }
    return endFrame;
}

}  // namespace zorv::app
