/*
 * Turns a project's input rows into a mapping context and swaps it into the input system. Rows
 * that share a name are merged into one action or axis with several bindings, and the finished
 * lists are moved into the context. The caller keeps the active context in held, which the next
 * call uses to take the old one out before adding the new one.
 */
#include "app/project/ProjectInput.h"

#include <string>
#include <string_view>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/Input.h"
#include "platform/InputBinding.h"
#include "platform/InputMappingContext.h"

namespace zorv::app {
namespace {

using core::LogLevel;

constexpr const char* kContextName = "Project";
constexpr float kAxisDeadZone = 0.1f;
constexpr float kAxisSaturation = 0.9f;

// A linear search keeps names in order of first appearance. The returned reference is valid only
// until the next append, which may reallocate the vector.
template <typename T>
T& FindOrAppend(std::vector<T>& list, const std::string& name) {
    for (T& item : list) {
        if (item.name == name) return item;
    }
    list.push_back(T{});
    list.back().name = name;
    return list.back();
}

bool NamesPadAxis(std::string_view source) {
    return source.starts_with("PadAxis:") || source.starts_with("padaxis:");
}

}  // namespace

std::shared_ptr<platform::InputMappingContext> BuildProjectInputContext(
    const std::vector<editor::ProjectInputBinding>& rows) {
    // Only an empty row list gives null; if no row parses, the result is a context without actions
    // or axes.
    if (rows.empty()) return nullptr;
    std::vector<platform::InputAction> actions;
    std::vector<platform::InputAxis> axes;
    for (const editor::ProjectInputBinding& row : rows) {
        const std::optional<platform::InputBinding> binding = platform::ParseInputBinding(row.source, row.scale);
        if (!binding) {
            core::Log<"App">(LogLevel::Warning, "Project input '{}': unknown source '{}'", core::LoggedName(row.name),
                             core::LoggedName(row.source));
            continue;
        }
        if (row.axis) {
            platform::InputAxis& axis = FindOrAppend(axes, row.name);
            // No bindings yet means this row has just created the axis, so the defaults are set
            // once.
            if (axis.bindings.empty()) {
                axis.deadZone = kAxisDeadZone;
                axis.saturation = kAxisSaturation;
            }
            // This only warns: the button is still bound to the axis below.
            if (binding->kind == platform::BindingKind::Gamepad && !NamesPadAxis(row.source)) {
                core::Log<"App">(LogLevel::Warning, "Project axis '{}': '{}' is a pad button, not an axis",
                                 core::LoggedName(row.name), core::LoggedName(row.source));
            }
            axis.bindings.push_back(*binding);
        } else {
            FindOrAppend(actions, row.name).bindings.push_back(*binding);
        }
    }
    auto context = std::make_shared<platform::InputMappingContext>(kContextName);
    for (platform::InputAction& action : actions) context->AddAction(std::move(action));
    for (platform::InputAxis& axis : axes) context->AddAxis(std::move(axis));
    return context;
}

void ApplyProjectInput(platform::Input& input, std::shared_ptr<platform::InputMappingContext>& held,
                       const std::vector<editor::ProjectInputBinding>& rows, bool gameModuleRunning) {
    if (held) {
        input.RemoveMappingContext(held->GetName());
        held.reset();
    }
    // The defaults stand in only without rows and without a game module; with a module running, an
    // empty list stays empty and held ends up null.
    const std::vector<editor::ProjectInputBinding> defaults =
        rows.empty() && !gameModuleRunning ? editor::DefaultInputBindings()
                                           : std::vector<editor::ProjectInputBinding>{};
    held = BuildProjectInputContext(rows.empty() ? defaults : rows);
    if (!held) return;
    input.AddMappingContext(held);
    core::Log<"App">(LogLevel::Info, "Project input: {} actions, {} axes", held->GetActions().size(),
                     held->GetAxes().size());
}

}  // namespace zorv::app
