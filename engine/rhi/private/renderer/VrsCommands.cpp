/*
 * Provides the console commands that report and change variable rate shading. The command
 * functions take the device support flag and the setting they change as arguments, so their logic
 * needs no renderer; RegisterVrsCommands ties them to one through lambdas that hold it by
 * reference. That renderer therefore has to outlive the registration, which UnregisterVrsCommands
 * ends.
 */
#include "rhi/private/renderer/VrsCommands.h"

#include <exception>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ShadingRateMap.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

namespace {

// Evaluated each time a command runs; a renderer without a device counts as unsupported.
bool DeviceHasVrs(const RendererCore& r) { return r.vk && r.vk->caps.fragmentShadingRate; }

}  // namespace

std::string VrsReport(bool deviceSupportsVrs) {
    constexpr uint32_t kWidth = 64, kHeight = 36;
    std::vector<float> depth(kWidth * kHeight), motion(kWidth * kHeight, 0.0f);
    for (uint32_t y = 0; y < kHeight; ++y) {
        // A made-up scene without motion: depth grows from 20 in the top row to about 389 in the
        // last (20 + 380 x 35 / 36). The float factor comes first, so y / kHeight is not cut to an
        // integer.
        for (uint32_t x = 0; x < kWidth; ++x) depth[y * kWidth + x] = 20.0f + 380.0f * y / kHeight;
    }
    ShadingRateMapSettings settings;
    // Set on a local settings object, so the sample ignores whether VRS is switched on or
    // supported.
    settings.enabled = true;
    const ShadingRateMap map = BuildShadingRateMap(depth, motion, kWidth, kHeight, settings);
    size_t coarse = 0;
    for (uint8_t code : map.rates) coarse += code != 0 ? 1 : 0;
    return std::string("r.vrs: device VRS=") + (deviceSupportsVrs ? "supported" : "unsupported") + ", sample map " +
           std::to_string(map.tilesX) + "x" + std::to_string(map.tilesY) + ", coarse tiles=" +
           std::to_string(coarse) + "/" + std::to_string(map.rates.size());
}

std::string VrsEnableCommand(const std::vector<std::string>& args, bool deviceSupportsVrs, bool& enabled) {
    if (!args.empty()) {
        // Only the exact text "0" switches off; "off" or "00" switches on.
        const bool on = args[0] != "0";
        // A refusal leaves `enabled` as it was. Switching off works on any device.
        if (on && !deviceSupportsVrs) return "r.vrs.enable: device does not support attachment VRS";
        enabled = on;
    }
    return std::string("r.vrs.enable = ") + (enabled ? "1" : "0");
}

std::string VrsRateCommand(const std::vector<std::string>& args, uint32_t& rateByte) {
    if (args.empty()) return "r.vrs.rate byte = " + std::to_string(rateByte);
    // Not a whole number, or past the last rate: the coarsest rate.
    unsigned long index = core::ParseWhole<unsigned long>(args[0]).value_or(2);
    // "7" and "abc" both end at index 2, which keeps the table access in range; the reply shows
    // the index used, not the one typed.
    if (index > 2) index = 2;
    rateByte = kVrsRateBytes[index];
    return "r.vrs.rate = " + std::to_string(index) + " (rate byte " + std::to_string(rateByte) + ")";
}

void RegisterVrsCommands(RendererCore& r) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("r.vrs", "Report attachment-VRS device support + a sample rate-map distribution.",
                            [&r](const std::vector<std::string>&) { return VrsReport(DeviceHasVrs(r)); },
                            core::ConsoleAccess::Content);
    console.RegisterCommand("r.vrs.enable", "Enable attachment-based VRS on the main mesh pass. 1 = on, 0 = off.",
                            [&r](const std::vector<std::string>& args) {
                                return VrsEnableCommand(args, DeviceHasVrs(r), r.settings.vrsEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.vrs.rate", "Uniform VRS rate: 0=1x1 (full), 1=2x2, 2=4x4.",
                            [&r](const std::vector<std::string>& args) {
                                return VrsRateCommand(args, r.settings.vrsRateByte);
                            }, core::ConsoleAccess::Content);
}

void UnregisterVrsCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The names have to match those in RegisterVrsCommands: a command left behind would keep its
    // reference to the renderer.
    for (const char* name : {"r.vrs", "r.vrs.enable", "r.vrs.rate"}) console.UnregisterCommand(name);
}

}  // namespace zorv::rhi
