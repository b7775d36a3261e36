#include "editor/tools/effects/VFXEmitterEditorScreen.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/shell/console/ConsoleWords.h"
#include "editor/tools/effects/VFXDocumentEdits.h"
#include "editor/tools/effects/VFXModuleList.h"
#include "editor/tools/effects/VFXPropertyPanels.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"

namespace zorv::editor {

nlohmann::json VFXEmitterEditorScreen::Serialize() const { return m_document ? rhi::VFXEmitterToJson(*m_document) : nlohmann::json::object(); }

bool VFXEmitterEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    std::optional<rhi::VFXEmitterDef> emitter = rhi::ParseVFXEmitter(document, &why);
    if (!emitter) return false;
    m_document = std::make_unique<rhi::VFXEmitterDef>(std::move(*emitter));
    m_selectedModule = m_document->modules.empty() ? -1 : 0;
    return true;
}

void VFXEmitterEditorScreen::NewDocument() {
    m_document = std::make_unique<rhi::VFXEmitterDef>();
    m_document->name = "NewEmitter";
    m_document->maxParticles = 256;
    m_document->spawnRate = 30.0f;
    m_document->defaultLifetime = 1.5f;
    m_selectedModule = -1;
}

void VFXEmitterEditorScreen::AddModule() {
    if (!m_document) return;
    AppendVFXModule(m_document->modules, rhi::VFXModuleType::InitialVelocity, m_selectedModule);
    MarkDirty();
}

void VFXEmitterEditorScreen::SelectModule(int32_t index) {
    if (m_document && ValidVFXIndex(index, m_document->modules.size())) m_selectedModule = index;
}

bool VFXEmitterEditorScreen::MoveModule(int32_t index, int32_t by) {
    if (!m_document || !ValidVFXIndex(index, m_document->modules.size())) return false;
    const int32_t other = index + (by < 0 ? -1 : 1);
    if (!ValidVFXIndex(other, m_document->modules.size())) return false;
    std::swap(m_document->modules[static_cast<size_t>(index)], m_document->modules[static_cast<size_t>(other)]);
    MarkDirty();
    return true;
}

bool VFXEmitterEditorScreen::DeleteModule(int32_t index) {
    if (!m_document || !EraseVFXRow(m_document->modules, index, m_selectedModule)) return false;
    MarkDirty();
    return true;
}

void VFXEmitterEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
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
    rhi::VFXEmitterDef& e = *m_document;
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
    if (!ValidVFXIndex(m_selectedModule, m_document->modules.size())) {
        gui.TextDisabled("(no module selected)");
    } else {
        const VFXChanged dirty = [this] { MarkDirty(); };
        rhi::VFXModule& module = m_document->modules[static_cast<size_t>(m_selectedModule)];
        DrawVFXModuleTypeCombo(gui, module, dirty);
        gui.Separator();
        DrawVFXModuleProperties(gui, module, dirty);
    }
    gui.End();
}

std::vector<EditorConsoleCommand> VFXEmitterEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    const std::function<std::string()> describe = [this] {
        return " (" + m_document->name + ", " + std::to_string(m_document->modules.size()) + " modules, selected " +
               std::to_string(m_selectedModule) + ")";
    };
    auto set = [this, describe](const Call& call) -> std::string {
        const std::string refused = SetVFXEmitterField(*m_document, call.args, 1);
        if (!refused.empty()) return "editor.vfxemit: " + refused;
        MarkDirty();
        return "set " + call.args[1] + describe();
    };
    auto module = [this, describe](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        const std::string& what = args[1];
        if (what == "add") {
            AddModule();
            return "added" + describe();
        }
        float n = -1.0f;
        const bool numbered = args.size() == 3 && ParseConsoleFloat(args[2], n);
        const int32_t index = static_cast<int32_t>(std::clamp(n, -1.0f, 1.0e6f));
        if (what == "select" && numbered) {
            SelectModule(index);
            return "selected" + describe();
        }
        if ((what == "up" || what == "down") && numbered) {
            const bool moved = MoveModule(index, what == "up" ? -1 : 1);
            return (moved ? "moved" : "unchanged") + describe();
        }
        if (what == "delete" && numbered) {
            const bool deleted = DeleteModule(index);
            return (deleted ? "deleted" : "unchanged") + describe();
        }
        return RunVFXSelectedModuleWords(m_document->modules, m_selectedModule, args, "editor.vfxemit", call.usage.c_str(), [this] { MarkDirty(); });
    };
    AssetEditorVerbTable table{"editor.vfxemit",
                               "Edit a particle emitter as the VFX Emitter editor does: editor.vfxemit open|set|module|show|save|close.",
                               "editor.vfxemit: the VFX emitter editor is not open",
                               {OpenVerb("(unsaved)", describe),
                                {"set", "<field> <value...>", set},
                                {"module", "add", module},
                                {"module", "select|up|down|delete <n>", {}},
                                {"module", "type <kind>", {}},
                                {"module", "set <field> <value...>", {}},
                                {"show", "", [this](const Call&) { return Serialize().dump(); }},
                                SaveVerb("editor.vfxemit: not saved"),
                                CloseVerb()}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
