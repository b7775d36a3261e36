#pragma once
// The report box a Tools menu operation on the selection opens: its progress,
// status, log and errors in a modal until closed. Main thread only.

#include <string>

#include "editor/project/BuildProgress.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class ToolReportPopup {
public:
    // Opens the box afresh on the next frame.
    void Show();
    // The box open on a run that could not start: `why` as its failed status.
    void ShowFailure(const std::string& title, const std::string& why);
    // The modal `title` (520 by 360), its report in the child `reportId`, and Close.
    void Draw(ui::Gui& gui, const char* title, const char* reportId);

    BuildProgress& Progress() { return m_progress; }
    const BuildProgress& Progress() const { return m_progress; }
    bool IsOpen() const { return m_open; }

private:
    BuildProgress m_progress;
    bool m_open = false;
    bool m_popupShown = false;
};

}  // namespace zorv::editor
