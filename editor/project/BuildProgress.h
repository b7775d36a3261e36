#pragma once
// The progress and status of a long editor operation (a build, a packaging
// run), and the modal window that shows it each frame until the user closes
// it. One per editor; a new operation starts over with Begin. Main thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class BuildProgress {
public:
    static constexpr std::size_t kMaxLogLines = 1024;

    // One step of an operation that builds several things, with its own bar.
    struct SubBuild {
        std::string name;
        float progress = 0.0f;
        bool done = false;
        bool success = true;
    };

    BuildProgress();

    // Open, not finished; everything else cleared, the clock restarted.
    void Begin(const std::string& title);
    // Finished with that result; progress 1. The window stays until closed.
    void Finish(bool success, const std::string& status);
    void SetProgress(float fraction);
    void SetStep(const std::string& text) { step = text; }
    // The oldest line goes once kMaxLogLines are held.
    void AddLogLine(const std::string& text);
    void AddWarning(const std::string& text) { warnings.push_back(text); }
    void AddDetail(const std::string& text) { errors.push_back(text); }
    // Rows are addressed by their order of adding; an index past them changes nothing.
    void AddSubBuild(const std::string& name) { subBuilds.push_back({name}); }
    void FinishSubBuild(std::size_t index, bool success);

    // Seconds since Begin, from `clock`; it stops counting at Finish.
    void UpdateElapsed();
    // The estimate of the time left: offered while running, past 1% and 1 s.
    bool EstimateOffered() const;
    // "Elapsed: %.0fs", with "  |  ETA: ~%.0fs remaining" when the estimate is offered.
    std::string ElapsedText() const;
    // The modal titled by the title, while open.
    void Draw(ui::Gui& gui);
    // The window's Close and Cancel buttons, and its close box.
    void PressClose() { open = false; }
    void PressCancel() { cancelRequested = true; }
    void CloseBox() {
        cancelRequested = true;
        open = false;
    }

    bool open = false;
    bool finished = false;
    bool success = false;
    bool cancelRequested = false;
    std::string title;
    std::string step;
    std::string status;
    float progress = 0.0f;
    float elapsed = 0.0f;
    std::deque<std::string> log;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<SubBuild> subBuilds;
    // Seconds on a steady clock; replaceable so a test can step time.
    std::function<double()> clock;

private:
    double m_startSeconds = 0.0;
    bool m_popupShown = false;
    std::string m_popupTitle;
};

}  // namespace zorv::editor
