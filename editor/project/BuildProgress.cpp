#include "editor/project/BuildProgress.h"

#include <algorithm>

namespace zorv::editor {

void BuildProgress::Begin(const std::string& newTitle) {
    *this = BuildProgress{};
    running = true;
    title = newTitle;
}

void BuildProgress::Finish(bool succeeded, const std::string& text) {
    running = false;
    done = true;
    success = succeeded;
    status = text;
    progress = 1.0f;
}

void BuildProgress::SetProgress(float fraction) { progress = std::clamp(fraction, 0.0f, 1.0f); }

void BuildProgress::AddLogLine(const std::string& text) {
    if (log.size() >= kMaxLogLines) log.pop_front();
    log.push_back(text);
}

}  // namespace zorv::editor
