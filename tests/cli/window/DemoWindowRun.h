#pragma once
// What the demo game's window tests share: the shipped DemoGame project copied
// into the workspace, a click for --exec, and finding and counting log lines.

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

// The copy's project file.
inline fs::path InstallDemoProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "DemoGame.zorvproj";
}

// A left click at (x, y): the move, the press and the release a frame apart.
inline std::string DemoClick(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;";
}

// Index of the first line at or after `from` that holds `text`; lines.size() when none.
inline size_t FindLine(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

// How many lines at or after `from` hold `text`.
inline size_t CountLines(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < lines.size(); ++i) n += lines[i].find(text) != std::string::npos;
    return n;
}

}  // namespace zorv::test
