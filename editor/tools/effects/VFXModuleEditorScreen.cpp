/*
 * Draws the module editor's screen and turns its document into JSON and back. The document is
 * created by NewDocument or replaced by a successful Deserialize, and Draw creates one itself if
 * the screen is open without any. Widgets edit the module in place and report through one callback
 * that marks the screen dirty.
 */
#include "editor/tools/effects/VFXModuleEditorScreen.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXPropertyPanels.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"

namespace zorv::editor {

nlohmann::json VFXModuleEditorScreen::Serialize() const { return m_document ? m_document->ToJson() : nlohmann::json::object(); }

bool VFXModuleEditorScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    // Reads into a separate document, so a failed read leaves the open one as it was.
    auto read = std::make_unique<VFXModuleDocument>();
    if (!read->Read(document, why)) return false;
    m_document = std::move(read);
    return true;
}

void VFXModuleEditorScreen::NewDocument() {
    m_document = std::make_unique<VFXModuleDocument>();
    m_document->Reset();
}

void VFXModuleEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_document) NewDocument();
    // A true result ends the frame here, before Begin, so no End is owed.
    if (DrawVFXScreenHeader(gui, *this, "##VFXModHdr", "VFX Module", 360.0f)) return;
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float top = VFXScreenHeaderHeight(gui, "VFX Module");
    // The body keeps a height of at least one when the header fills the display.
    gui.Begin("##VFXModBody", {0.0f, top, W, std::max(H - top, 1.0f)}, 2);
    const VFXChanged dirty = [this] { MarkDirty(); };
    DrawVFXModuleTypeCombo(gui, m_document->module, dirty);
    gui.Separator();
    DrawVFXModuleProperties(gui, m_document->module, dirty);
    gui.End();
}

}  // namespace zorv::editor
