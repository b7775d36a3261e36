#include "editor/tools/effects/VFXModuleEditorScreen.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/shell/ConsoleWords.h"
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
    const char* usage = "usage: editor.vfxmod open [path] | type <kind> | set <field> <value...> | show | save [path] | close";
    return {{"editor.vfxmod", "Edit a particle module as the VFX Module editor does: editor.vfxmod open|type|set|show|save|close.",
             [this, usage](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return usage;
                 const std::string& verb = args[0];
                 if (verb == "open") {
                     (void)Open(context, JoinConsoleWords(args, 1), false);
                     if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
                     return "opened " + (Path().empty() ? std::string("(unsaved)") : Path()) + " (" +
                            rhi::VFXModuleTypeName(m_document->type) + ")";
                 }
                 if (!IsOpen() || !m_document) return "editor.vfxmod: the VFX module editor is not open";
                 if (verb == "show") return Serialize().dump();
                 if (verb == "type") {
                     float kind = 0.0f;
                     if (args.size() != 2 || !ParseConsoleFloat(args[1], kind) || kind < 0.0f || kind > 22.0f) return usage;
                     m_document->type = static_cast<uint8_t>(kind);
                     MarkDirty();
                     return std::string("type ") + rhi::VFXModuleTypeName(m_document->type);
                 }
                 if (verb == "set") {
                     const std::string refused = SetVFXModuleField(*m_document, args, 1);
                     if (!refused.empty()) return "editor.vfxmod: " + refused;
                     MarkDirty();
                     return "set " + args[1];
                 }
                 if (verb == "save") {
                     const std::string path = JoinConsoleWords(args, 1);
                     return SaveToFile(path) ? "saved " + Path() : std::string("editor.vfxmod: not saved");
                 }
                 if (verb == "close") return RequestCloseReply();
                 return usage;
             }, {}, {"open", "save"}}};
}

}  // namespace zorv::editor
