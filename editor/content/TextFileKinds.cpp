/*
 * Holds a constant table of kind names and their extensions; the span returned views static
 * storage, so it stays valid for the whole run.
 */
#include "editor/content/TextFileKinds.h"

#include <string_view>

namespace zorv::editor {
namespace {

constexpr std::string_view kScripts[] = {".py", ".verse"};
constexpr std::string_view kText[] = {".txt", ".md", ".ini", ".csv", ".zorvproj"};
constexpr std::string_view kShaderSource[] = {".glsl", ".hlsl", ".vert", ".frag", ".comp"};
constexpr std::string_view kMaterialLibrary[] = {".mtl"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Script", kScripts},
    {"Text", kText},
    {"Shader Source", kShaderSource},
    {"Material Library", kMaterialLibrary},
};

}  // namespace

// Points at the table itself: nothing is copied.
std::span<const asset::AssetKindDescription> TextFileKinds() { return kKinds; }

}  // namespace zorv::editor
