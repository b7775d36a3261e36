/*
 * Drives a modal report box from flags that outlive a single frame. Show arms it, and Draw, called
 * each frame, requests the popup once and then renders whatever the shared progress record holds
 * until the box is closed.
 */
#include "editor/world/ToolReportPopup.h"

#include <utility>

#include "ui/Gui.h"

namespace zorv::editor {

void ToolReportPopup::Show() {
    m_open = true;
    m_popupShown = false;
}

void ToolReportPopup::ShowFailure(const std::string& title, const std::string& why) {
    m_progress.Begin(title);
    m_progress.Finish(false, why);
    Show();
}

void ToolReportPopup::Draw(ui::Gui& gui, const char* title, const char* reportId) {
    if (!m_open) return;
    // exchange returns the old flag and sets it, so OpenPopup runs on the first Draw after Show
    // and not on later frames.
    if (!std::exchange(m_popupShown, true)) gui.OpenPopup(title);
    gui.SetNextPopupSize({520.0f, 360.0f});
    bool keep = true;
    if (gui.BeginPopupModal(title, &keep, 1)) {
        gui.ProgressBar(m_progress.progress, {gui.GetAvailableRegion().x, 18.0f}, m_progress.finished ? "Done" : "");
        gui.TextWrapped(m_progress.status);
        if (!m_progress.log.empty() || !m_progress.errors.empty()) {
            gui.BeginChild(reportId, {gui.GetAvailableRegion().x, 220.0f}, true);
            for (const std::string& line : m_progress.log) gui.TextWrapped(line);
            for (const std::string& line : m_progress.errors) gui.TextDisabled(line);
            gui.EndChild();
        }
        if (gui.SizedButton("Close", {80.0f, 26.0f})) {
            m_open = false;
            gui.CloseCurrentPopup();
        }
        gui.EndPopup();
    }
    if (!keep) m_open = false;
}

}  // namespace zorv::editor
