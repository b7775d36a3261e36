#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace zorv::editor {

// One input row of a project. Rows with the same name form one action or axis;
// source is a binding text as ParseInputBinding reads it.
struct ProjectInputBinding {
    std::string name;
    bool axis = false; // false: an action
    std::string source;
    float scale = 1.0f;

    bool operator==(const ProjectInputBinding&) const = default;
};

// The rows a new project starts with.
std::vector<ProjectInputBinding> DefaultInputBindings();

// Reads the "inputBindings" array of a project document. Rows that are not
// objects, or whose name or source is empty or not a string, are dropped;
// "axis" and "scale" take false and 1.0 when absent or not of their type.
std::vector<ProjectInputBinding> ReadProjectInputBindings(const nlohmann::json& project);

// Writes every row, with all four keys, as the "inputBindings" array of the
// project document, replacing the old one. False when the document is not
// a JSON object (a null document becomes one).
bool WriteProjectInputBindings(nlohmann::json& project, const std::vector<ProjectInputBinding>& rows);

} // namespace zorv::editor
