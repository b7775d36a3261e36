#include "editor/content/PhysicalMaterialEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

namespace {

constexpr float kMaxFriction = 2.0f, kMaxDensity = 20000.0f;


}  // namespace

nlohmann::json PhysicalMaterialEditor::Serialize() const { return physics::PhysicalMaterial::ToJson(m_document); }

bool PhysicalMaterialEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // Strict: a member of the wrong type would be replaced by its default on Save.
    std::optional<physics::PhysicalMaterial> read = physics::PhysicalMaterial::TryFromJson(document, why);
    if (!read) return false;
    m_document = std::move(*read);
    return true;
}

void PhysicalMaterialEditor::NewDocument() {
    m_document = physics::PhysicalMaterial{};
    m_document.name = "NewPhysicalMaterial";
    m_document.friction = 0.5f;
    m_document.restitution = 0.0f;
    m_document.density = 1000.0f;
    m_document.surfaceTag = "default";
}

void PhysicalMaterialEditor::OnOpened() {
    CopyToFixedBuffer(m_name, m_document.name);
    CopyToFixedBuffer(m_tag, m_document.surfaceTag);
    StoreInRegistry();
}

void PhysicalMaterialEditor::StoreInRegistry() const {
    if (!Path().empty()) physics::PhysicalMaterialRegistry::Instance().Store(Path(), m_document);
}

// An untitled document asks for its path through the base's save dialog.
bool PhysicalMaterialEditor::Save() { return SaveToFile({}); }

bool PhysicalMaterialEditor::SaveAs() { return AssetEditorScreen::SaveAs(); }

void PhysicalMaterialEditor::SetName(const std::string& name) {
    CopyToFixedBuffer(m_name, name);
    m_document.name = FixedBufferText(m_name);
    MarkDirty();
}

void PhysicalMaterialEditor::SetSurfaceTag(const std::string& tag) {
    CopyToFixedBuffer(m_tag, tag);
    m_document.surfaceTag = FixedBufferText(m_tag);
    MarkDirty();
}

void PhysicalMaterialEditor::SetFriction(float value) {
    m_document.friction = std::clamp(value, 0.0f, kMaxFriction);
    MarkDirty();
}

void PhysicalMaterialEditor::SetRestitution(float value) {
    m_document.restitution = std::clamp(value, 0.0f, 1.0f);
    MarkDirty();
}

void PhysicalMaterialEditor::SetDensity(float value) {
    m_document.density = std::clamp(value, 1.0f, kMaxDensity);
    MarkDirty();
}

void PhysicalMaterialEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    const float w = gui.displayWidth;
    gui.Begin("##PMHdr", {0.0f, 0.0f, w, HeaderStripHeight(gui)}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = 420.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    DrawHeaderTitle(gui, "Physical Material", titleRoom);
    gui.SameLineAt(420.0f);
    DrawFileButtons(gui);
    gui.SameLine();
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    if (close && RequestClose()) return;

    gui.Begin("##PMProps", {12.0f, HeaderStripHeight(gui) + 12.0f, w - 24.0f, 280.0f}, 1);
    gui.Text("Name");
    if (gui.InputText("##PMName", m_name.data(), static_cast<uint32_t>(m_name.size()))) SetName(FixedBufferText(m_name));
    gui.Text("Surface Tag");
    if (gui.InputText("##PMTag", m_tag.data(), static_cast<uint32_t>(m_tag.size()))) SetSurfaceTag(FixedBufferText(m_tag));
    gui.Spacing();
    float value = m_document.friction;
    if (gui.SliderFloat("Friction", &value, 0.0f, kMaxFriction)) SetFriction(value);
    value = m_document.restitution;
    if (gui.SliderFloat("Restitution", &value, 0.0f, 1.0f)) SetRestitution(value);
    value = m_document.density;
    if (gui.SliderFloat("Density (kg/m^3)", &value, 1.0f, kMaxDensity)) SetDensity(value);
    gui.Spacing();
    gui.TextDisabled("Slot in PhysicalMaterialRegistry on save.");
    char count[256];
    std::snprintf(count, sizeof(count), "Registered entries: %zu", physics::PhysicalMaterialRegistry::Instance().Count());
    gui.TextDisabled(count);
    gui.End();
}

std::vector<EditorConsoleCommand> PhysicalMaterialEditor::ConsoleCommands() {
    using Setter = void (PhysicalMaterialEditor::*)(float);
    auto number = [this](const char* name, Setter set) {
        return AssetEditorVerb{name, "<v>", [this, name, set](const AssetEditorVerbCall& call) -> std::string {
                                   char* end = nullptr;
                                   const std::vector<std::string>& args = call.args;
                                   const float v = args.size() == 2 ? std::strtof(args[1].c_str(), &end) : 0.0f;
                                   if (args.size() != 2 || args[1].empty() || *end != '\0' || !std::isfinite(v)) return call.usage;
                                   (this->*set)(v);
                                   return std::string(name) + " set";
                               }};
    };
    auto opened = [this] {
        char read[160];
        std::snprintf(read, sizeof(read), " (friction %g, restitution %g, density %g)", static_cast<double>(m_document.friction),
                      static_cast<double>(m_document.restitution), static_cast<double>(m_document.density));
        return std::string(read);
    };
    auto name = [this](const AssetEditorVerbCall& call) {
        SetName(call.Rest());
        return std::string("name set");
    };
    auto tag = [this](const AssetEditorVerbCall& call) {
        SetSurfaceTag(call.Rest());
        return std::string("tag set");
    };
    return {VerbCommand({"editor.physmat",
                         "Edit the physical material as the Physical Material editor does: "
                         "editor.physmat open|name|tag|friction|restitution|density|save|close.",
                         "the physical material editor is not open",
                         {OpenVerb("(unsaved)", opened), {"name", "<text>", name}, {"tag", "<text>", tag},
                          number("friction", &PhysicalMaterialEditor::SetFriction),
                          number("restitution", &PhysicalMaterialEditor::SetRestitution),
                          number("density", &PhysicalMaterialEditor::SetDensity),
                          SaveVerb("not saved", [this](EditorContext&, const std::string& path) { return path.empty() ? Save() : SaveToFile(path); }),
                          CloseVerb()}})};
}

}  // namespace zorv::editor
