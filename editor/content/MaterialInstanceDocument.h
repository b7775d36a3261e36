#pragma once
// A material instance editor's document: a ".matinst" (a parent material and
// switched overrides of its surface parameters), read and written as JSON,
// and its parameters as the rows the window and the console share. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// The override of one parameter of `count` floats: "overrides".<name> {"override", "value"}.
// Flag and value keep what they held where the document has no such entry; an
// entry that is not an object counts as none, an "override" that is not a
// boolean as absent (false), and a "value" of the wrong shape keeps the old one.
// Members of the wrong type are named in `skipped` when it is given.
void ReadOverride(const nlohmann::json& document, const char* name, bool& flag, float* value, size_t count,
                  std::vector<std::string>* skipped);

template <size_t N>
struct MaterialOverride {
    bool on = false;
    std::array<float, N> value{};
};

struct MaterialInstanceOverrides {
    MaterialOverride<4> baseColor{false, {0.8f, 0.8f, 0.8f, 1.0f}};
    MaterialOverride<1> metallic{false, {0.0f}};
    MaterialOverride<1> roughness{false, {0.5f}};
    MaterialOverride<1> ao{false, {1.0f}};
    MaterialOverride<3> emissive{false, {0.0f, 0.0f, 0.0f}};
    MaterialOverride<1> transmission{false, {0.0f}};
    MaterialOverride<1> ior{false, {1.5f}};
    MaterialOverride<1> clearcoat{false, {0.0f}};
    MaterialOverride<1> thinFilmThickness{false, {0.0f}};
    MaterialOverride<1> anisotropy{false, {0.0f}};
    MaterialOverride<1> subsurface{false, {0.0f}};
    MaterialOverride<1> hair{false, {0.0f}};
    MaterialOverride<1> cloth{false, {0.0f}};
    MaterialOverride<1> eye{false, {0.0f}};
    MaterialOverride<1> dispersion{false, {0.0f}};
    MaterialOverride<2> tiling{false, {1.0f, 1.0f}};
};

// How the window edits a parameter.
enum class MaterialInstanceWidget : uint8_t { Color4, Color3, Slider, Drag2 };

// One parameter: its document key, its window label and field id, its edit
// range (where the widget has one) and its override in the document.
struct MaterialInstanceRow {
    const char* key;
    const char* label;
    const char* id;
    MaterialInstanceWidget widget;
    float min, max;
    bool* on;
    float* value;
    size_t count;
};

// In document and window order.
std::vector<MaterialInstanceRow> MaterialInstanceRows(MaterialInstanceOverrides& overrides);

class MaterialInstanceDocument {
public:
    static constexpr size_t kParentBytes = 256;

    // No parent, every override off at its default.
    void New();
    // A root that is not an object, members of the wrong type or a parent too
    // long for the field fail the read, naming the cause in `why`, and leave the document as it was.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;

    std::string Parent() const;
    // Cut to the field's size.
    void SetParent(const std::string& path);
    // The parent's text field, which the window edits in place.
    std::array<char, kParentBytes>& ParentField() { return m_parent; }
    MaterialInstanceOverrides& Overrides() { return m_overrides; }

private:
    std::array<char, kParentBytes> m_parent{};
    MaterialInstanceOverrides m_overrides;
};

}  // namespace zorv::editor
