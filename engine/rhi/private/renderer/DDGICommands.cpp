/*
 * Binds six console commands to fields of one RendererSettings object and removes them again by
 * name. Each handler follows the same path: parse the arguments if there are enough, store the
 * result, then reply with the value now held, so a call with no arguments is a plain query. Text
 * that fails to parse as a number returns a usage line before anything is stored. The handlers
 * keep a reference to the settings, so that object must outlive the registration.
 */
#include "rhi/private/renderer/DDGICommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"

namespace zorv::rhi::detail {

namespace {

using Args = std::vector<std::string>;

// Unregistering walks this list, so it has to name the same commands that RegisterDDGICommands
// adds; a name missing here would leave its handler registered with a reference to the settings.
constexpr const char* kNames[] = {"r.ddgi",         "r.ddgi.blend",    "r.ddgi.origin",
                                  "r.ddgi.spacing", "r.ddgi.relocate", "r.ddgi.glossy"};

// Prints six decimals, so 0.3 becomes 0.300000. The longest finite float needs 47 characters with
// its sign, which fits the buffer.
std::string Fixed(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

std::string Triple(const std::string& name, const glm::vec3& v) {
    return name + " = " + Fixed(v.x) + " " + Fixed(v.y) + " " + Fixed(v.z);
}

std::string BoolReply(const std::string& name, bool value) { return name + " = " + (value ? "1" : "0"); }

// The whole text as a finite float; nothing otherwise.
std::optional<float> ToFloat(const std::string& text) { return core::ParseWhole<float>(text); }

// A grid position or spacing must be finite: "inf" or "nan" would put every probe at NaN.
std::optional<float> ToFinite(const std::string& text) {
    const std::optional<float> v = ToFloat(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace

void RegisterDDGICommands(RendererSettings& s, std::function<void()> rebindGI) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("r.ddgi",
                            "Toggle DDGI probe-volume GI (replaces the per-pixel RT GI trace). Default 0.",
                            [&s, rebindGI](const Args& args) {
                                if (!args.empty()) {
                                    // Only the exact text 0 switches off; any other argument
                                    // counts as on.
                                    const bool on = args[0] != "0";
                                    // The hook runs only on a real change, and after the setting
                                    // is stored, so it sees the new value. Repeating the current
                                    // value costs no rebind.
                                    if (on != s.ddgiEnabled) {
                                        s.ddgiEnabled = on;
                                        // An empty std::function would throw when called, so a
                                        // caller may pass no hook.
                                        if (rebindGI) rebindGI();
                                    }
                                }
                                return BoolReply("r.ddgi", s.ddgiEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.ddgi.blend", "DDGI per-frame new-estimate weight [0..1] (default 0.30).",
                            [&s](const Args& args) {
                                if (!args.empty()) {
                                    const std::optional<float> v = ToFloat(args[0]);
                                    if (!v) return std::string("usage: r.ddgi.blend <0..1>");
                                    // NaN compares false with both limits and would pass through
                                    // std::clamp unchanged, so it is turned into 0 first. An input
                                    // of 1.7 is stored as 1.
                                    s.ddgiBlend = std::isnan(*v) ? 0.0f : std::clamp(*v, 0.0f, 1.0f);
                                }
                                return "r.ddgi.blend = " + Fixed(s.ddgiBlend);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.ddgi.origin", "DDGI probe-grid origin (corner probe) <x> <y> <z>.",
                            [&s](const Args& args) {
                                // One or two numbers change nothing and just print the current
                                // origin.
                                if (args.size() >= 3) {
                                    const std::optional<float> x = ToFinite(args[0]), y = ToFinite(args[1]),
                                                               z = ToFinite(args[2]);
                                    // All three components are checked before the store, so a bad
                                    // one can't leave the origin half updated.
                                    if (!x || !y || !z) return std::string("usage: r.ddgi.origin <x> <y> <z>");
                                    s.ddgiOrigin = glm::vec3(*x, *y, *z);
                                }
                                return Triple("r.ddgi.origin", s.ddgiOrigin);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.ddgi.spacing", "DDGI probe spacing in metres: <s> uniform, or <x> <y> <z>.",
                            [&s](const Args& args) {
                                if (!args.empty()) {
                                    std::optional<float> v[3];
                                    // Arguments past the third are ignored. Leaving the loop
                                    // normally means v[0] is set, which the dereference below
                                    // relies on.
                                    for (size_t i = 0; i < std::min<size_t>(args.size(), 3); ++i) {
                                        v[i] = ToFinite(args[i]);
                                        if (!v[i]) return std::string("usage: r.ddgi.spacing <s>|<x> <y> <z>");
                                    }
                                    const float x = *v[0];
                                    // A missing axis falls back to x: 2 gives (2, 2, 2) and 2 3
                                    // gives (2, 3, 2).
                                    const float y = v[1] ? *v[1] : x;
                                    const float z = v[2] ? *v[2] : x;
                                    // The floor keeps the spacing positive on each axis: 0 or -5
                                    // is stored as 0.01.
                                    s.ddgiSpacing = glm::vec3(std::max(x, 0.01f), std::max(y, 0.01f), std::max(z, 0.01f));
                                }
                                return Triple("r.ddgi.spacing", s.ddgiSpacing);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.ddgi.relocate",
                            "Toggle DDGI probe relocation (nudge probes out of geometry). Default 1.",
                            [&s](const Args& args) {
                                if (!args.empty()) s.ddgiRelocate = args[0] != "0";
                                return BoolReply("r.ddgi.relocate", s.ddgiRelocate);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.ddgi.glossy",
                            "Toggle glossy DDGI (probe-volume specular reflections). Default 0.",
                            [&s](const Args& args) {
                                if (!args.empty()) s.ddgiGlossy = args[0] != "0";
                                return BoolReply("r.ddgi.glossy", s.ddgiGlossy);
                            }, core::ConsoleAccess::Content);
}

void UnregisterDDGICommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const char* name : kNames) console.UnregisterCommand(name);
}

}  // namespace zorv::rhi::detail
