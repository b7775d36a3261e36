/*
 * Draws the emitter in two windows side by side, settings and module rows on the left and the
 * selected module on the right, with m_selectedModule linking them. Adding, moving and deleting go
 * through the screen's own methods, which pass the action to the document and mark it dirty when
 * the list changed; the console commands use the same methods. The document may be absent until a
 * load, a new document or the first draw creates it, so those methods test the pointer first.
 */
#include "editor/tools/effects/VFXEmitterEditorScreen.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXModuleList.h"
#include "editor/tools/effects/VFXPropertyPanels.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"

namespace zorv::editor {

nlohmann::json VFXEmitterEditorScreen::Serialize() const { return m_document ? m_document->ToJson() : nlohmann::json::object(); }

bool VFXEmitterEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    // Reading into a second document keeps the open one and its selection when the input is
    // refused.
    auto read = std::make_unique<VFXEmitterDocument>();
    if (!read->Read(document, why)) return false;
    m_document = std::move(read);
    m_selectedModule = m_document->emitter.modules.empty() ? -1 : 0;
    return true;
}

void VFXEmitterEditorScreen::NewDocument() {
    m_document = std::make_unique<VFXEmitterDocument>();
    m_document->Reset();
    m_selectedModule = -1;
}

void VFXEmitterEditorScreen::AddModule() {
    if (!m_document) return;
    m_document->AddModule(m_selectedModule);
    MarkDirty();
}

void VFXEmitterEditorScreen::SelectModule(int32_t index) {
    // Selection is view state, so it does not mark the document dirty; an index outside the list
    // keeps the old one.
    if (m_document && ValidVFXIndex(index, m_document->emitter.modules.size())) m_selectedModule = index;
}

bool VFXEmitterEditorScreen::MoveModule(int32_t index, int32_t by) {
    if (!m_document || !m_document->MoveModule(index, by)) return false;
    MarkDirty();
    return true;
}

bool VFXEmitterEditorScreen::DeleteModule(int32_t index) {
    // The selection goes in by reference so that it can be adjusted together with the list.
    if (!m_document || !m_document->DeleteModule(index, m_selectedModule)) return false;
    MarkDirty();
    return true;
}

void VFXEmitterEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // The two panels below dereference m_document unchecked, so it must exist before they run.
    if (!m_document) NewDocument();
    if (DrawVFXScreenHeader(gui, *this, "##VFXEmHdr", "VFX Emitter", 360.0f)) return;
    DrawFields(gui);
    DrawModuleProperties(gui);
}

float VFXEmitterEditorScreen::FieldsWidth(const ui::Gui& gui) {
    // 260 px, growing with the UI scale within a third of the window, so its fields keep their words.
    return std::clamp(260.0f * gui.uiScale * gui.dpiScale, 260.0f, std::max(gui.displayWidth / 3.0f, 260.0f));
}

void VFXEmitterEditorScreen::DrawFields(ui::Gui& gui) {
    const float top = VFXScreenHeaderHeight(gui, "VFX Emitter"), H = std::max(gui.displayHeight - top, 1.0f);
    gui.Begin("##VFXEmFields", {0.0f, top, FieldsWidth(gui), H}, 2 | ui::Gui::kWindowScrolls);
    const VFXChanged dirty = [this] { MarkDirty(); };
    rhi::VFXEmitterDef& e = m_document->emitter;
    gui.Text("Emitter");
    gui.Separator();
    DrawVFXEmitterSettings(gui, e, dirty, [] {});
    gui.Separator();
    DrawVFXRendererProperties(gui, e, dirty);
    gui.Separator();
    gui.Text("Modules");
    if (gui.Button("+ Module")) AddModule();
    DrawVFXModuleRows(gui, e.modules, m_selectedModule, "m", "r", true, [this](VFXModuleRowAction action, int32_t i) {
        if (action == VFXModuleRowAction::Select) m_selectedModule = i;
        else if (action == VFXModuleRowAction::Delete) (void)DeleteModule(i);
        else (void)MoveModule(i, action == VFXModuleRowAction::Up ? -1 : 1);
    });
    gui.End();
}

void VFXEmitterEditorScreen::DrawModuleProperties(ui::Gui& gui) {
    const float top = VFXScreenHeaderHeight(gui, "VFX Emitter");
    const float W = gui.displayWidth, H = std::max(gui.displayHeight - top, 1.0f);
    const float left = FieldsWidth(gui);
    gui.Begin("##VFXEmProps", {left, top, std::max(W - left, 1.0f), H}, 2 | ui::Gui::kWindowScrolls);
    gui.Text("Module Properties");
    gui.Separator();
    // Tested on each draw, because the rows drawn just before may have deleted the last module.
    if (!ValidVFXIndex(m_selectedModule, m_document->emitter.modules.size())) {
        gui.TextDisabled("(no module selected)");
    } else {
        const VFXChanged dirty = [this] { MarkDirty(); };
        // Fetched anew on each draw, since adding or erasing modules can move the vector's
        // elements.
        rhi::VFXModule& module = m_document->emitter.modules[static_cast<size_t>(m_selectedModule)];
        DrawVFXModuleTypeCombo(gui, module, dirty);
        gui.Separator();
        DrawVFXModuleProperties(gui, module, dirty);
    }
    gui.End();
}

}  // namespace zorv::editor
