#pragma once
// The material instance editor: a ".matinst" document (a parent material and
// switched overrides of its surface parameters) in a full-window editor that
// the editor shows instead of the level while it is open. The asset editor
// frame holds the path, reads and writes the file and asks before closing
// unsaved work. Main thread only.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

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

class MaterialInstanceEditor : public AssetEditorScreen {
public:
    MaterialInstanceEditor() : AssetEditorScreen(asset::AssetType::MaterialInstance) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::MaterialInstance); }
    using AssetEditorScreen::Open;
    // Keeps the context's world for Save and Apply, then draws through the frame.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Draw(ui::Gui& gui) override;

    // SaveToFile, except that an untitled instance asks through the "Save Asset"
    // dialog; false when cancelled or unwritten, with the state and the
    // reference graph untouched. A written instance's parent is entered in the
    // reference graph, as is a read one's.
    bool Save(const std::string& path);
    // Makes the scene read the document again from its file; nothing without a path.
    void ApplyToScene(core::World& world);
    void Draw(core::World& world, ui::Gui& gui);
    // "editor.matinst": open, set the parent and overrides, save and apply, as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

    std::string Parent() const;
    // The parent and the switched-on overrides with their values, for the console.
    std::string Describe();
    MaterialInstanceOverrides& Overrides() { return m_overrides; }

protected:
    nlohmann::json Serialize() const override;
    // A root that is not an object, members of the wrong type or a parent too
    // long for the field fail the load, naming the cause.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    // A new instance: no parent, every override off at its default.
    void NewDocument() override;
    void OnOpened() override;
    void OnSaved() override;

private:
    // The graph of asset references learns the parent the document names.
    void DeclareReferences() const;

    core::World* m_world = nullptr;  // the last frame's
    std::array<char, 256> m_parent{};
    MaterialInstanceOverrides m_overrides;
};

}  // namespace zorv::editor
