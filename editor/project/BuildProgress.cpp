/*
 * Holds the state of one build's progress and draws it as a modal box. Begin clears the previous
 * run and starts the clock, the build then feeds in steps, log lines and a fraction, and Finish
 * freezes the time and the result. Draw reads that state each time it is called, keeps the popup
 * in line with `open` and the title, and offers Cancel during the build and Close after it.
 */
#include "editor/project/BuildProgress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "editor/shell/widgets/ModalRequest.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
const ui::Color kGreenText{0.3f, 0.9f, 0.3f, 1.0f};
const ui::Color kRedText{1.0f, 0.3f, 0.3f, 1.0f};
const ui::Color kYellowText{1.0f, 0.9f, 0.3f, 1.0f};

// A steady clock is not moved by changes to the system time, so differences between two readings
// stay meaningful.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

BuildProgress::BuildProgress() : clock(&SteadySeconds) {}

void BuildProgress::Begin(const std::string& newTitle) {
    open = true;
    finished = success = cancelRequested = false;
    title = newTitle;
    step.clear();
    status.clear();
    progress = elapsed = 0.0f;
    log.clear();
    warnings.clear();
    errors.clear();
    subBuilds.clear();
    // `clock` can be replaced from outside; a null one falls back to the default, because the next
    // line calls it.
    if (!clock) clock = &SteadySeconds;
    m_startSeconds = clock();
}

// An unknown index is ignored. A failed sub-build also gets a full bar, and its status text tells
// it from a successful one.
void BuildProgress::FinishSubBuild(std::size_t index, bool succeeded) {
    if (index >= subBuilds.size()) return;
    subBuilds[index].done = true;
    subBuilds[index].success = succeeded;
    subBuilds[index].progress = 1.0f;
}

void BuildProgress::Finish(bool succeeded, const std::string& text) {
    // Must come before `finished` is set: UpdateElapsed does nothing on a finished build, and the
    // last stretch of time would be lost.
    UpdateElapsed();
    finished = true;
    success = succeeded;
    status = text;
    progress = 1.0f;
}

void BuildProgress::SetProgress(float fraction) { progress = std::clamp(fraction, 0.0f, 1.0f); }

void BuildProgress::AddLogLine(const std::string& text) {
    // Drops the oldest line at the limit, so the box shows the most recent output.
    if (log.size() >= kMaxLogLines) log.pop_front();
    log.push_back(text);
}

void BuildProgress::UpdateElapsed() {
    if (!open || finished || !clock) return;
    // The lower bound of 0 keeps a replaced clock that runs backwards from giving a negative time.
    elapsed = static_cast<float>(std::max(0.0, clock() - m_startSeconds));
}

// The lower limits hold back estimates built on very little data, and the one on progress also
// keeps ElapsedText from dividing by zero.
bool BuildProgress::EstimateOffered() const { return !finished && progress > 0.01f && elapsed > 1.0f; }

std::string BuildProgress::ElapsedText() const {
    char text[128];
    if (EstimateOffered()) {
        // Assumes the rest runs at the average speed so far: 30 s at a progress of 0.25 gives 30 /
        // 0.25 * 0.75, so 90 s remaining.
        const float estimate = elapsed / progress * (1.0f - progress);
        std::snprintf(text, sizeof(text), "Elapsed: %.0fs  |  ETA: ~%.0fs remaining", static_cast<double>(elapsed),
                      static_cast<double>(estimate));
    } else {
        std::snprintf(text, sizeof(text), "Elapsed: %.0fs", static_cast<double>(elapsed));
    }
    return text;
}

void BuildProgress::Draw(ui::Gui& gui) {
    // A new Begin may have changed the title: the old popup goes first.
    if (m_popupShown && (!open || m_popupTitle != title)) {
        // The popup is identified by its title, so it is closed under the remembered one, and from
        // inside its own Begin and End pair.
        if (gui.BeginPopupModal(m_popupTitle)) {
            gui.CloseCurrentPopup();
            gui.EndPopup();
        }
        m_popupShown = false;
    }
    if (!open) return;
    UpdateElapsed();
    m_popupTitle = title;
    if (!KeepModalRequested(gui, title, m_popupShown)) {
        CloseBox();
        m_popupShown = false;
        return;
    }
    bool keep = true;
    // A false result means there is no popup to end, hence the return without EndPopup. `keep` can
    // still have been cleared, which counts as closing the box.
    if (!gui.BeginPopupModal(title, &keep, 1)) {
        if (!keep) {
            CloseBox();
            m_popupShown = false;
        }
        return;
    }
    m_popupShown = true;
    gui.Text(title);
    gui.Separator();
    // The push and the pop below test the same flag, which must not change between them, or the
    // style stack would be left unbalanced.
    if (finished) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::ProgressFill),
                                     success ? ui::Color{0.2f, 0.7f, 0.2f, 1.0f} : ui::Color{0.7f, 0.2f, 0.2f, 1.0f});
    gui.ProgressBar(progress, {400.0f, 20.0f}, "");
    if (finished) gui.PopStyleColor();
    if (!step.empty()) gui.TextDisabled(step);
    gui.TextDisabled(ElapsedText());

    if (!subBuilds.empty()) {
        gui.Spacing();
        gui.Text("Sub-builds:");
        if (gui.BeginTable("##SubBuilds", 3, 0x11, {400.0f, 0.0f})) {
            gui.TableColumn("Step");
            gui.TableColumn("Progress", 1, 120.0f);
            gui.TableColumn("Status", 1, 60.0f);
            gui.TableHeaderRow();
            for (const SubBuild& row : subBuilds) {
                gui.TableNextRow();
                gui.TableNextCell();
                gui.Text(row.name);
                gui.TableNextCell();
                gui.ProgressBar(row.progress, {0.0f, 14.0f}, "");
                gui.TableNextCell();
                if (!row.done) gui.TextDisabled("...");
                else gui.TextColored(row.success ? kGreenText : kRedText, row.success ? "Done" : "Failed");
            }
            gui.EndTable();
        }
    }

    gui.Spacing();
    // EndChild is called whatever BeginChild returns, unlike EndTable above, which needs a
    // successful BeginTable.
    gui.BeginChild("BuildLog", {400.0f, 150.0f}, true);
    for (const std::string& line : log) gui.Text(line);
    gui.EndChild();
    gui.Spacing();

    if (finished) {
        gui.Separator();
        gui.TextColored(success ? kGreenText : kRedText, status);
        if (!warnings.empty() || !errors.empty()) {
            gui.Spacing();
            char counts[64];
            std::snprintf(counts, sizeof(counts), "%zu warning(s), %zu error(s)", warnings.size(), errors.size());
            gui.TextDisabled(counts);
            if (!errors.empty() && gui.CollapsingHeader("Errors")) {
                for (const std::string& line : errors) gui.TextColored(kRedText, line);
            }
            if (!warnings.empty() && gui.CollapsingHeader("Warnings")) {
                for (const std::string& line : warnings) gui.TextColored(kYellowText, line);
            }
        }
        gui.Spacing();
        if (gui.SizedButton("Close", {80.0f, 26.0f})) {
            // The popup is still open for drawing here, as CloseCurrentPopup acts on the popup
            // being drawn; EndPopup follows below.
            PressClose();
            m_popupShown = false;
            gui.CloseCurrentPopup();
        }
    } else if (gui.SizedButton("Cancel", {80.0f, 26.0f})) {
        PressCancel();
    }
    gui.EndPopup();
    // The title bar's close button is handled after EndPopup, so the box is drawn completely
    // before its state changes.
    if (!keep) {
        CloseBox();
        m_popupShown = false;
    }
}

}  // namespace zorv::editor
