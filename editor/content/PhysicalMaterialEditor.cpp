#include "editor/content/PhysicalMaterialEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "physics/PhysicalMaterialRegistry.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
void CopyToField(const std::string& text, std::array<char, 64>& field) {
    field.fill('\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), field.size() - 1));
}
}  // namespace

nlohmann::json PhysicalMaterialEditor::Serialize() const { return physics::PhysicalMaterial::ToJson(m_document); }

bool PhysicalMaterialEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    m_document = physics::PhysicalMaterial::FromJson(document);
    CopyToField(m_document.surfaceTag, m_tag);
    return true;
}

void PhysicalMaterialEditor::NewDocument() {
    m_document = physics::PhysicalMaterial{};
    m_document.name = "NewPhysicalMaterial";
    m_document.friction = 0.5f;
    m_document.restitution = 0.0f;
    m_document.density = 1000.0f;
    m_document.surfaceTag = "default";
    CopyToField(m_document.surfaceTag, m_tag);
}

void PhysicalMaterialEditor::StoreInRegistry() const {
    if (!Path().empty()) physics::PhysicalMaterialRegistry::Instance().Store(Path(), m_document);
}

void PhysicalMaterialEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    gui.Begin("##PhysicalMaterialEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    char title[512];
    std::snprintf(title, sizeof(title), "Physical Material   %s%s", Path().empty() ? "(new)" : Path().c_str(), IsDirty() ? " *" : "");
    gui.Text(title);
    gui.SameLineAt(gui.displayWidth - 150.0f);
    if (gui.SizedButton("Save", {60.0f, 24.0f})) (void)SaveToFile({});
    gui.SameLine();
    if (gui.SizedButton("Close", {60.0f, 24.0f})) Close();
    gui.Separator();
    gui.Text(m_document.name);
    bool edited = false;
    edited |= gui.SliderFloat("Friction", &m_document.friction, 0.0f, 2.0f);
    edited |= gui.SliderFloat("Restitution", &m_document.restitution, 0.0f, 1.0f);
    edited |= gui.DragFloat("Density (kg/m^3)", &m_document.density, 1.0f, 0.0f, 20000.0f);
    if (gui.InputText("##PMTag", m_tag.data(), static_cast<uint32_t>(m_tag.size()))) {
        m_document.surfaceTag = std::string(m_tag.data(), strnlen(m_tag.data(), m_tag.size()));
        edited = true;
    }
    if (edited) MarkDirty();
    char count[64];
    std::snprintf(count, sizeof(count), "Registered entries: %zu", physics::PhysicalMaterialRegistry::Instance().Count());
    gui.TextDisabled(count);
    gui.End();
}

}  // namespace zorv::editor
