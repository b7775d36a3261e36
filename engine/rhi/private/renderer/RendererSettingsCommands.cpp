#include "rhi/private/renderer/RendererSettingsCommands.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"

namespace zorv::rhi::detail {

namespace {

using Args = std::vector<std::string>;

struct BoolBinding {
    const char* name;
    const char* help;
    bool RendererSettings::*field;
};

struct IntBinding {
    const char* name;
    const char* help;
    uint32_t RendererSettings::*field;
    int minimum;
    int maximum;
};

constexpr BoolBinding kBools[] = {
    {"r.taa", "Toggle Temporal Anti-Aliasing (0/1). Default 1.", &RendererSettings::taaEnabled},
    {"r.fxaa",
     "Toggle FXAA in composite (0/1). Default 1. With TAA on, FXAA is usually redundant \u2014 disable for sharper "
     "output.",
     &RendererSettings::fxaaEnabled},
};

constexpr IntBinding kInts[] = {
    {"r.shadow.cascades",
     "Active sun-shadow cascades (1..4, default 4). Fewer = fewer caster draws; the far range shares the last one.",
     &RendererSettings::cascadeCount, 1, 4},
};

std::string BoolReply(const char* name, bool value) { return std::string(name) + " = " + (value ? "1" : "0"); }

}  // namespace

void RegisterSettingsCommands(RendererSettings& settings, std::function<void()> onTaaChanged) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const BoolBinding& b : kBools) {
        const bool isTaa = std::string(b.name) == "r.taa";
        console.RegisterCommand(b.name, b.help, [&settings, b, isTaa, onTaaChanged](const Args& args) {
            if (!args.empty()) {
                settings.*b.field = args[0] != "0";
                if (isTaa && onTaaChanged) onTaaChanged();
            }
            return BoolReply(b.name, settings.*b.field);
        });
    }
    for (const IntBinding& b : kInts) {
        console.RegisterCommand(b.name, b.help, [&settings, b](const Args& args) {
            if (!args.empty()) {
                int value = 0;
                try {
                    value = std::stoi(args[0]);
                } catch (const std::invalid_argument&) {
                    return "usage: " + std::string(b.name) + " <" + std::to_string(b.minimum) + ".." +
                           std::to_string(b.maximum) + ">";
                } catch (const std::out_of_range&) {
                    return "usage: " + std::string(b.name) + " <" + std::to_string(b.minimum) + ".." +
                           std::to_string(b.maximum) + ">";
                }
                settings.*b.field = static_cast<uint32_t>(std::clamp(value, b.minimum, b.maximum));
            }
            return std::string(b.name) + " = " + std::to_string(settings.*b.field);
        });
    }
}

void UnregisterSettingsCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const BoolBinding& b : kBools) console.UnregisterCommand(b.name);
    for (const IntBinding& b : kInts) console.UnregisterCommand(b.name);
}

}  // namespace zorv::rhi::detail
