/*
 * Ties console commands to fields of one RendererSettings object through a constant table,
 * kCommands, whose entries each describe a switch, a clamped value, a clamped whole number or a
 * one-shot request. Registration walks the table and installs a handler chosen by the kind of
 * entry; unregistration walks the same table and removes the commands by name. The handlers hold a
 * reference to the settings, so that object must outlive the registration. A switch, value or
 * number given no argument changes nothing and replies with the current setting.
 */
#include "rhi/private/renderer/RadiantCommands.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"

namespace zorv::rhi::detail {

namespace {

using Args = std::vector<std::string>;

// The field is a pointer to member, so the table can be constant and one handler body serves every
// switch on whichever settings object is registered.
struct Switch {
    const char* name;
    const char* help;
    bool RendererSettings::*field;
};

struct Value {
    const char* name;
    const char* help;
    float RendererSettings::*field;
    // Input outside low..high is pulled to the nearer end, not refused.
    float low;
    float high;
    const char* unit;  // after the number in the reply
};

// A command that only raises a request flag; its arguments are ignored.
struct Request {
    const char* name;
    const char* help;
    // The handler only ever sets this to true. Nothing here lowers it again, so repeating the
    // command while the flag is still up has no further effect.
    bool RendererSettings::*field;
    const char* reply;
};

// A whole number clamped into a range; text without a number is refused.
struct Number {
    const char* name;
    const char* help;
    uint32_t RendererSettings::*field;
    int low;
    int high;
    const char* usage;
};

// One entry per command, in registration order.
struct Entry {
    // Exactly one of the four pointers is set in each table entry. Their order matters to the
    // positional initialisers of kCommands: {nullptr, &x} is a value and {nullptr, nullptr, &x} a
    // request.
    const Switch* flag = nullptr;
    const Value* value = nullptr;
    const Request* request = nullptr;
    const Number* number = nullptr;
};

constexpr Switch kGlobal{"r.radiant.global",
                         "Run the per-frame Radiant global SDF compute (default 1). When off, the SDF retains its last "
                         "computed values.",
                         &RendererSettings::radiantGlobalSDFEnabled};
constexpr Switch kProbes{"r.radiant.probes",
                         "Run the per-frame Radiant screen-probe gather (default 1). Visible via r.radiant.sdf.viz 7. When "
                         "off, the probe image is stale.",
                         &RendererSettings::radiantProbesEnabled};
constexpr Switch kTemporal{"r.radiant.probe.temporal",
                           "Temporal exponential moving average on Radiant probe gather (default 1). Reduces per-probe "
                           "noise; needs r.radiant.probes on.",
                           &RendererSettings::radiantProbeTemporal};
// At 1 the new sample replaces the history outright. RadiantGIPass::Record passes 1 in place of
// this setting when r.radiant.probe.temporal is off.
constexpr Value kAlpha{"r.radiant.probe.alpha",
                       "Radiant probe temporal new-sample weight in [0, 1] (default 0.1). Smaller = stronger "
                       "accumulation / more lag.",
                       &RendererSettings::radiantProbeAlpha, 0.0f, 1.0f, ""};
constexpr Switch kIndirect{"r.radiant.indirect",
                           "PBR diffuse indirect term from Radiant upsample buffer (default 0). Needs r.radiant.probes + "
                           "r.radiant.upsample on to have a signal.",
                           &RendererSettings::radiantIndirectEnabled};
constexpr Switch kSurface{"r.radiant.surfacecache.enabled",
                          "Probe gather samples the surface cache atlas at SDF hits (default 1). When 0, falls back "
                          "to sky-LUT-at-normal placeholder.",
                          &RendererSettings::radiantSurfaceCacheEnabled};
constexpr Request kRefresh{"r.surfacecache.refresh",
                           "Force a re-bake of the Radiant surface cache atlas. Use after changing sun direction / "
                           "time of day; the bake is deterministic for fixed inputs.",
                           &RendererSettings::surfaceCacheBakeRequested, "r.surfacecache.refresh queued"};
// A negative entry becomes 0. The upper end is the largest float, so in effect there is no
// ceiling.
constexpr Value kIntensity{"r.radiant.indirect.intensity",
                           "Multiplier on the Radiant indirect-diffuse term (default 1.0). Use to dial the contribution "
                           "up/down without disabling.",
                           &RendererSettings::radiantIndirectIntensity, 0.0f, std::numeric_limits<float>::max(), ""};
constexpr Switch kUpsample{"r.radiant.upsample",
                           "Run the per-frame Radiant probe upsample (default 1). Visible via r.radiant.sdf.viz 8. "
                           "When off, the upsample image is stale.",
                           &RendererSettings::radiantUpsampleEnabled};
// The floor lies above zero: 0 or a negative entry is stored as 0.001, which the three decimals of
// the reply still show.
constexpr Value kSigma{"r.radiant.upsample.sigma",
                       "Radiant probe upsample bilateral sigma in metres (default 1.0). Smaller = harder depth edges; "
                       "larger = smoother blends.",
                       &RendererSettings::radiantUpsampleSigma, 0.001f, std::numeric_limits<float>::max(), " m"};
// The highest mode is written in three places, the help text, the clamp and the usage text, and a
// new mode has to change them together.
constexpr Number kViz{"r.radiant.sdf.viz",
                      "Overlay debug image. 0=off, 1=cube, 2=plane, 3=sphere, 4=cylinder, 5=global slice, "
                      "6=fullscreen SDF ray-march, 7=screen-probe irradiance, 8=upsampled probe irradiance, "
                      "9=surface cache atlas, 10=meshlet visibility buffer (default 0).",
                      &RendererSettings::radiantSDFVizMesh, 0, 10, "usage: r.radiant.sdf.viz <0..10>"};

constexpr Entry kCommands[] = {{&kGlobal},   {&kProbes},  {&kTemporal},        {nullptr, &kAlpha}, {&kIndirect},
                               {&kSurface},  {nullptr, nullptr, &kRefresh}, {nullptr, &kIntensity}, {&kUpsample},
                               {nullptr, &kSigma}, {nullptr, nullptr, nullptr, &kViz}};

// The last line takes an entry without a value to be a request, so an entry with no pointer set
// would dereference null here.
const char* NameOf(const Entry& e) {
    if (e.flag) return e.flag->name;
    if (e.number) return e.number->name;
    return e.value ? e.value->name : e.request->name;
}

// The handler keeps references to both arguments. The descriptor has static storage; the settings
// must live until UnregisterRadiantCommands has run.
void RegisterSwitch(core::ConsoleSystem& console, RendererSettings& s, const Switch& c) {
    console.RegisterCommand(c.name, c.help, [&s, &c](const Args& args) {
        // Off exactly for the single character "0", on for anything else.
        if (!args.empty()) s.*c.field = args[0] != "0";
        return std::string(c.name) + " = " + (s.*c.field ? "1" : "0");
    }, core::ConsoleAccess::Content);
}

void RegisterValue(core::ConsoleSystem& console, RendererSettings& s, const Value& c) {
    console.RegisterCommand(c.name, c.help, [&s, &c](const Args& args) {
        if (!args.empty()) {
            // NaN and infinities would reach the shaders' blends and weights: no number, no change.
            std::string refusal;
            // The parser gets the whole finite float range rather than low..high, so a finite
            // number out of range reaches the clamp below. For r.radiant.probe.alpha, 1.5 is
            // stored as 1 and -2 as 0.
            const std::optional<float> read = core::ParseArgument<float>(
                std::string(c.name) + ": value", args[0], std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::max(), refusal);
            if (!read) return refusal;
            const float v = *read;
            s.*c.field = v < c.low ? c.low : (v > c.high ? c.high : v);
        }
        // The reply prints the stored value after clamping, not the text typed: sigma 2 gives
        // "r.radiant.upsample.sigma = 2.000 m".
        char text[64];
        std::snprintf(text, sizeof(text), "%s = %.3f%s", c.name, static_cast<double>(s.*c.field), c.unit);
        return std::string(text);
    }, core::ConsoleAccess::Content);
}

void RegisterNumber(core::ConsoleSystem& console, RendererSettings& s, const Number& c) {
    console.RegisterCommand(c.name, c.help, [&s, &c](const Args& args) {
        if (!args.empty()) {
            const std::optional<int> read = core::ParseWhole<int>(args[0]);
            if (!read) return std::string(c.usage);
            // The clamp runs on a signed value before the cast. For r.radiant.sdf.viz, -3 becomes
            // 0 and 42 becomes 10; cast first, -3 would wrap to a huge unsigned number and end up
            // as 10.
            const long v = *read;
            s.*c.field = static_cast<uint32_t>(v < c.low ? c.low : (v > c.high ? c.high : v));
        }
        return std::string(c.name) + " = " + std::to_string(s.*c.field);
    }, core::ConsoleAccess::Content);
}

}  // namespace

void RegisterRadiantCommands(RendererSettings& settings) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The order of the tests is free because an entry has one pointer set, but the final branch
    // dereferences value unchecked. A new kind of entry needs a branch here and a line in NameOf.
    for (const Entry& e : kCommands) {
        if (e.flag) {
            RegisterSwitch(console, settings, *e.flag);
        } else if (e.number) {
            RegisterNumber(console, settings, *e.number);
        } else if (e.request) {
            const Request& c = *e.request;
            console.RegisterCommand(c.name, c.help, [&settings, &c](const Args&) {
                settings.*c.field = true;
                return std::string(c.reply);
            }, core::ConsoleAccess::Content);
        } else {
            RegisterValue(console, settings, *e.value);
        }
    }
}

void UnregisterRadiantCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Names come from the table that registered them, so a command added to kCommands is also
    // removed here.
    for (const Entry& e : kCommands) console.UnregisterCommand(NameOf(e));
}

}  // namespace zorv::rhi::detail
