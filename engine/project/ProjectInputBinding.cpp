/*
 * Reads and writes a project's input rows in its JSON document and supplies the rows a new project
 * starts with. Reading is forgiving and drops rows it cannot use, while writing replaces the whole
 * list, so dropped rows do not survive a read followed by a write. Scales pass through
 * FloatForJson on the way out to stay short in the file.
 */
#include "project/ProjectInputBinding.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "core/JsonRead.h"

namespace zorv::editor {
namespace {

constexpr const char* kInputBindingsKey = "inputBindings";

// A member that is not a string reads as empty.
std::string StringField(const nlohmann::json& row, const char* key) {
    std::string out;
    (void)core::ReadJsonString(row, key, out);
    return out;
}

// Writes 0.1f as 0.1 rather than as the double nearest the float, so the
// project file stays readable and diffs cleanly.
double FloatForJson(float value) {
    // to_chars gives the shortest text that reads back as the same float, and parsing that text as
    // a double gives 0.1 instead of 0.10000000149011612. If the conversion fails, the widened
    // float is used.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, result);
    return result;
}

} // namespace

std::vector<ProjectInputBinding> DefaultInputBindings() {
    // Opposite keys share an axis name and differ in the sign of their scale: W gives MoveForward
    // 1 and S gives -1.
    return {
        {"MoveForward", true, "W", 1.0f},
        {"MoveForward", true, "S", -1.0f},
        {"MoveForward", true, "Up", 1.0f},
        {"MoveForward", true, "Down", -1.0f},
        {"MoveForward", true, "PadAxis:LeftY", -1.0f},
        {"MoveRight", true, "D", 1.0f},
        {"MoveRight", true, "A", -1.0f},
        {"MoveRight", true, "Right", 1.0f},
        {"MoveRight", true, "Left", -1.0f},
        {"MoveRight", true, "PadAxis:LeftX", 1.0f},
        {"LookX", true, "PadAxis:RightX", 1.0f},
        {"LookY", true, "PadAxis:RightY", 1.0f},
        {"Jump", false, "Space", 1.0f},
        {"Jump", false, "Pad:A", 1.0f},
        {"Fire", false, "Mouse:Left", 1.0f},
        {"Fire", false, "Pad:RightBumper", 1.0f},
        {"Interact", false, "E", 1.0f},
        {"Interact", false, "Pad:X", 1.0f},
        {"Sprint", false, "LeftShift", 1.0f},
        {"Pause", false, "Escape", 1.0f},
        {"Pause", false, "Pad:Start", 1.0f},
    };
}

std::vector<ProjectInputBinding> ReadProjectInputBindings(const nlohmann::json& project) {
    std::vector<ProjectInputBinding> rows;
    if (!project.is_object()) return rows;
    auto list = project.find(kInputBindingsKey);
    // A missing or mistyped list gives no rows, not the default ones.
    if (list == project.end() || !list->is_array()) return rows;
    for (const nlohmann::json& row : *list) {
        if (!row.is_object()) continue;
        ProjectInputBinding binding;
        binding.name = StringField(row, "name");
        binding.source = StringField(row, "source");
        if (binding.name.empty() || binding.source.empty()) continue;
        if (auto axis = row.find("axis"); axis != row.end() && axis->is_boolean()) binding.axis = axis->get<bool>();
        if (auto scale = row.find("scale"); scale != row.end() && scale->is_number()) {
            // A scale that overflows leaves 1.0 in place, and the row is kept.
            const float value = scale->get<float>();
            if (std::isfinite(value)) binding.scale = value; // 1e300 would become inf
        }
        rows.push_back(std::move(binding));
    }
    return rows;
}

bool WriteProjectInputBindings(nlohmann::json& project, const std::vector<ProjectInputBinding>& rows) {
    if (project.is_null()) project = nlohmann::json::object();
    if (!project.is_object()) return false;
    nlohmann::json list = nlohmann::json::array();
    for (const ProjectInputBinding& row : rows) {
        list.push_back({{"name", row.name}, {"axis", row.axis}, {"source", row.source}, {"scale", FloatForJson(row.scale)}});
    }
    // Other members of the document stay as they are.
    project[kInputBindingsKey] = std::move(list);
    return true;
}

} // namespace zorv::editor
