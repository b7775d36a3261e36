/*
 * Draws the material instance window and passes its results on to the asset reference graph and
 * the scene. A frame comes in with the editor context, whose world is kept so that the overload
 * without a world can draw with it. The widgets write straight into the document through the row
 * pointers, and a frame with an edit marks the document dirty once. Opening an existing file or
 * saving declares the parent as a reference, while applying goes by the path alone and makes the
 * scene take the file's contents again.
 */
#include "editor/content/MaterialInstanceEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/LoggedJsonFile.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

// The world is stored before the base class draws, because the drawing overload below reads it. It
// is renewed on each such call, and a context without a world leaves nothing drawn.
void MaterialInstanceEditor::Draw(EditorContext& context, ui::Gui& gui) {
    m_world = context.World();
    AssetEditorScreen::Draw(context, gui);
}

void MaterialInstanceEditor::Draw(ui::Gui& gui) {
    if (m_world) Draw(*m_world, gui);
}

using core::LogLevel;
using nlohmann::json;



void MaterialInstanceEditor::OnOpened() {
    // Only a read instance names a parent; a new one at a missing file has no references yet.
    if (!Path().empty() && platform::PathExists(Path())) DeclareReferences();
    core::Log<"Editor">(LogLevel::Info, "MaterialInstanceEditor: opened '{}'",
                        Path().empty() ? std::string("(new)") : core::LoggedName(Path()));
}

bool MaterialInstanceEditor::Deserialize(const json& document, std::string& why) { return m_document.Read(document, why); }

// The instance is entered under its path relative to the working directory. An empty parent gives
// an empty list, not a list holding one empty name, so clearing the parent also clears the
// reference.
void MaterialInstanceEditor::DeclareReferences() const {
    const std::string parent = Parent();
    AssetReferenceGraph::Instance().SetReferences(core::MakeCwdRelativePath(Path()),
                                             parent.empty() ? std::vector<std::string>() : std::vector<std::string>{parent});
}

json MaterialInstanceEditor::Serialize() const { return m_document.ToJson(); }

// An empty target means no path was chosen, and the call then returns false without writing. The
// callback saves under the name it is handed and drops the result, so the return value here speaks
// only for the direct save.
bool MaterialInstanceEditor::Save(const std::string& path) {
    const std::string target =
        ChooseAssetSavePath(path, Path(), "Material Instance", "*.matinst;*.json", "MyMaterial.matinst",
                            [this](const std::string& typed) { (void)SaveToFile(typed); });
    return !target.empty() && SaveToFile(target);
}

// The parent may have been edited since the references were last declared, so they are declared
// again from the saved document.
void MaterialInstanceEditor::OnSaved() {
    core::Log<"Editor">(LogLevel::Info, "MaterialInstance: saved to '{}'", core::LoggedName(Path()));
    DeclareReferences();
}

// Components are matched by exact path text, so one that spells the same file differently is not
// reset. Matches are marked as not applied and the library's entry is invalidated as well, as a
// cached material would otherwise be handed out again. Edits not yet saved do not reach the scene
// this way.
void MaterialInstanceEditor::ApplyToScene(core::World& world) {
    if (Path().empty()) return;
    world.Each<MaterialComponent>([&](EntityID, MaterialComponent& c) {
        if (core::TextOf(c.path) == Path()) c.applied = false;
    });
    rhi::MaterialLibrary::Instance().Invalidate(Path());
}

void MaterialInstanceEditor::Draw(core::World& world, ui::Gui& gui) {
    if (!IsOpen()) return;
    gui.Begin("##MatInstEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    gui.Text("Material Instance Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    // A long path gives up its middle to the buttons, not drawn under them.
    const float buttonsX = HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth - 280.0f, 0.0f,
                                          {{"Save", 60.0f}, {"Apply", 60.0f}, {"Close", 60.0f}});
    // The last item's rectangle is in display coordinates and buttonsX counts from the window, so
    // the window's position is taken off. With buttons at 1000, text ending at 200 and a spacing
    // of 8, the path gets 1000 - 200 - 16 = 784: one gap on each side of it.
    const float pathRoom = buttonsX - (gui.lastItemRect.x + gui.lastItemRect.w - gui.GetWindowPos().x) - 2.0f * gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, Path().empty() ? std::string("(new)") : Path(), 0, pathRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Save", 60.0f, 24.0f)) {
        (void)Save({});
        ApplyToScene(world);
    }
    gui.SameLine();
    if (HeaderButton(gui, "Apply", 60.0f, 24.0f)) ApplyToScene(world);
    gui.SameLine();
    // With unsaved changes the frame asks first; the rest of the frame is drawn either way.
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) (void)RequestClose();
    gui.Separator();
    // Results are joined with |= because a short-circuiting || would skip drawing the remaining
    // widgets after the first edit.
    bool edited = false;
    if (gui.CollapsingHeader("Parent Material")) {
        std::array<char, MaterialInstanceDocument::kParentBytes>& parent = m_document.ParentField();
        // The field is edited in place, so the size passed must be that of the whole array.
        edited |= gui.InputText("Parent##mat", parent.data(), static_cast<uint32_t>(parent.size()));
        gui.TextDisabled("Instance inherits everything from its parent except checked overrides.");
    }
    if (gui.CollapsingHeader("Parameter Overrides")) {
        // The rows are rebuilt on each frame and point into the document, so a widget's change
        // needs no copying back.
        for (const MaterialInstanceRow& row : MaterialInstanceRows(Overrides())) {
            edited |= gui.Checkbox(row.label, row.on);
            gui.SameLineAt(220.0f);
            // The checkbox has already written the flag, so ticking it shows the value widget in
            // the same frame. Unticking hides the value but does not reset it.
            if (!*row.on) {
                gui.TextDisabled("(inherited)");
                continue;
            }
            // To the window's right edge: a full row from x = 220 would run off it, and the slider's top end with it.
            gui.SetNextItemWidth(-1.0f);
            // Only the slider and the drag field use the row's range. The colour cases rely on the
            // count behind row.value being 4 and 3, so a row's widget must agree with its
            // override's size.
            switch (row.widget) {
                case MaterialInstanceWidget::Color4: edited |= gui.ColorEdit4(row.id, row.value); break;
                case MaterialInstanceWidget::Color3: edited |= gui.ColorEdit3(row.id, row.value); break;
                case MaterialInstanceWidget::Slider: edited |= gui.SliderFloat(row.id, row.value, row.min, row.max); break;
                case MaterialInstanceWidget::Drag2: edited |= gui.DragFloat2(row.id, row.value, 0.01f, row.min, row.max); break;
            }
        }
    }
    if (edited) MarkDirty();
    gui.End();
}

}  // namespace zorv::editor
