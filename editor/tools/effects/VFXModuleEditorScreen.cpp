#include "editor/tools/effects/VFXModuleEditorScreen.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/shell/console/ConsoleWords.h"
#include "editor/tools/effects/VFXDocumentEdits.h"
#include "editor/tools/effects/VFXPropertyPanels.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"

namespace zorv::editor {

nlohmann::json VFXModuleEditorScreen::Serialize() const {
    return m_document ? rhi::VFXModuleToJson(*m_document) : nlohmann::json::object();
}

bool VFXModuleEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    std::optional<rhi::VFXModule> module = rhi::ParseVFXModule(document, &why);
    if (!module) return false;
    m_document = std::make_unique<rhi::VFXModule>(std::move(*module));
    return true;
}

void VFXModuleEditorScreen::NewDocument() {
    m_document = std::make_unique<rhi::VFXModule>();
    m_document->type = rhi::VFXModuleType::InitialVelocity;
    m_document->vecA = {-1.0f, 1.0f, -1.0f};
    m_document->vecB = {1.0f, 3.0f, 1.0f};
}

void VFXModuleEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_document) NewDocument();
    if (DrawVFXScreenHeader(gui, *this, "##VFXModHdr", "VFX Module", 360.0f)) return;
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float top = VFXScreenHeaderHeight(gui, "VFX Module");
    gui.Begin("##VFXModBody", {0.0f, top, W, std::max(H - top, 1.0f)}, 2);
    const VFXChanged dirty = [this] { MarkDirty(); };
    DrawVFXModuleTypeCombo(gui, *m_document, dirty);
    gui.Separator();
    DrawVFXModuleProperties(gui, *m_document, dirty);
    gui.End();
}

std::vector<EditorConsoleCommand> VFXModuleEditorScreen::ConsoleCommands() {
    auto type = [this](const AssetEditorVerbCall& call) -> std::string {
        float kind = 0.0f;
        if (call.args.size() != 2 || !ParseConsoleFloat(call.args[1], kind) || kind < 0.0f || kind > 22.0f) return call.usage;
        m_document->type = static_cast<uint8_t>(kind);
        MarkDirty();
        return std::string("type ") + rhi::VFXModuleTypeName(m_document->type);
    };
    auto set = [this](const AssetEditorVerbCall& call) -> std::string {
        const std::string refused = SetVFXModuleField(*m_document, call.args, 1);
        if (!refused.empty()) return "editor.vfxmod: " + refused;
        MarkDirty();
        return "set " + call.args[1];
    };
    AssetEditorVerbTable table{"editor.vfxmod",
                               "Edit a particle module as the VFX Module editor does: editor.vfxmod open|type|set|show|save|close.",
                               "editor.vfxmod: the VFX module editor is not open",
                               {OpenVerb("(unsaved)", [this] { return std::string(" (") + rhi::VFXModuleTypeName(m_document->type) + ")"; }),
                                {"type", "<kind>", type}, {"set", "<field> <value...>", set},
                                {"show", "", [this](const AssetEditorVerbCall&) { return Serialize().dump(); }},
                                SaveVerb("editor.vfxmod: not saved"), CloseVerb()}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
