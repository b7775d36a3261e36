/*
 * Joins a physical material document to its editor screen. The text fields work on two fixed
 * buffers and the sliders on a local copy of each value, and an edit reaches the document through
 * a setter that also marks it dirty. Opening a document runs the other way: the buffers are
 * refilled from it. The registry receives the material on opening and on saving, so unsaved edits
 * stay in the document.
 */
#include "editor/content/PhysicalMaterialEditor.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

nlohmann::json PhysicalMaterialEditor::Serialize() const { return m_document.ToJson(); }

bool PhysicalMaterialEditor::Deserialize(const nlohmann::json& document, std::string& why) { return m_document.Read(document, why); }

void PhysicalMaterialEditor::NewDocument() { m_document.Reset(); }

void PhysicalMaterialEditor::OnOpened() {
    // The document was replaced without going through the setters, so the buffers would still show
    // the previous material's text.
    CopyToFixedBuffer(m_name, m_document.material.name);
    CopyToFixedBuffer(m_tag, m_document.material.surfaceTag);
    m_document.StoreInRegistry(Path());
}

// An untitled document asks for its path through the base's save dialog.
bool PhysicalMaterialEditor::Save() { return SaveToFile({}); }

bool PhysicalMaterialEditor::SaveAs() { return AssetEditorScreen::SaveAs(); }

void PhysicalMaterialEditor::SetName(const std::string& name) {
    CopyToFixedBuffer(m_name, name);
    // Taken back from the buffer rather than from the argument, so the document holds just the
    // text that the field shows.
    m_document.material.name = FixedBufferText(m_name);
    MarkDirty();
}

void PhysicalMaterialEditor::SetSurfaceTag(const std::string& tag) {
    CopyToFixedBuffer(m_tag, tag);
    m_document.material.surfaceTag = FixedBufferText(m_tag);
    MarkDirty();
}

void PhysicalMaterialEditor::SetFriction(float value) {
    m_document.SetFriction(value);
    MarkDirty();
}

void PhysicalMaterialEditor::SetRestitution(float value) {
    m_document.SetRestitution(value);
    MarkDirty();
}

void PhysicalMaterialEditor::SetDensity(float value) {
    m_document.SetDensity(value);
    MarkDirty();
}

void PhysicalMaterialEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    const float w = gui.displayWidth;
    gui.Begin("##PMHdr", {0.0f, 0.0f, w, HeaderStripHeight(gui)}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = 420.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    // The title ends one item spacing before the buttons at x = 420: with a padding and a spacing
    // of 8 each, it gets 404.
    DrawHeaderTitle(gui, "Physical Material", titleRoom);
    gui.SameLineAt(420.0f);
    DrawFileButtons(gui);
    gui.SameLine();
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    // Acted on only after End, so the header window is finished before the screen may go away; a
    // refused close goes on to draw the fields.
    if (close && RequestClose()) return;

    gui.Begin("##PMProps", {12.0f, HeaderStripHeight(gui) + 12.0f, w - 24.0f, 280.0f}, 1);
    gui.Text("Name");
    if (gui.InputText("##PMName", m_name.data(), static_cast<uint32_t>(m_name.size()))) SetName(FixedBufferText(m_name));
    gui.Text("Surface Tag");
    if (gui.InputText("##PMTag", m_tag.data(), static_cast<uint32_t>(m_tag.size()))) SetSurfaceTag(FixedBufferText(m_tag));
    gui.Spacing();
    // The slider moves this copy, which is loaded again before each slider; the document changes
    // only through the setter.
    float value = m_document.material.friction;
    if (gui.SliderFloat("Friction", &value, 0.0f, PhysicalMaterialDocument::kMaxFriction)) SetFriction(value);
    value = m_document.material.restitution;
    if (gui.SliderFloat("Restitution", &value, 0.0f, 1.0f)) SetRestitution(value);
    value = m_document.material.density;
    if (gui.SliderFloat("Density (kg/m^3)", &value, 1.0f, PhysicalMaterialDocument::kMaxDensity)) SetDensity(value);
    gui.Spacing();
    gui.TextDisabled("Slot in PhysicalMaterialRegistry on save.");
    char count[256];
    std::snprintf(count, sizeof(count), "Registered entries: %zu", physics::PhysicalMaterialRegistry::Instance().Count());
    gui.TextDisabled(count);
    gui.End();
}

}  // namespace zorv::editor
