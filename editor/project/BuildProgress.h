#pragma once
// The progress and status of a long editor operation (a build, a packaging
// run): what the build progress window shows. Main thread only.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace zorv::editor {

class BuildProgress {
public:
    static constexpr std::size_t kMaxLogLines = 1024;

    // Running on, done and success off; everything else cleared.
    void Begin(const std::string& title);
    // Done with that result; progress 1.
    void Finish(bool success, const std::string& status);
    void SetProgress(float fraction);
    void SetStep(const std::string& text) { step = text; }
    // The oldest line goes once kMaxLogLines are held.
    void AddLogLine(const std::string& text);
    void AddWarning(const std::string& text) { warnings.push_back(text); }
    void AddDetail(const std::string& text) { errors.push_back(text); }

    bool running = false;
    bool done = false;
    bool success = false;
    std::string title;
    std::string step;
    std::string status;
    float progress = 0.0f;
    std::deque<std::string> log;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

}  // namespace zorv::editor
