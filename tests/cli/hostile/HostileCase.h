#pragma once
// One row of the hostile-input table: the files a workspace starts with, the
// program and its options, and the lines its log and output must show.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

struct HostileCase {
    std::string name;  // a test name: letters and digits only
    std::string program = ZORV_ENGINE_EXE;
    // Workspace-relative path and content of each file written before the run.
    std::vector<std::pair<std::string, std::string>> files = {};
    // "{root}" in an option becomes the workspace folder.
    std::vector<std::string> args = {};
    int exitCode = 0;
    // Searched in Engine.log (or `log`, workspace-relative), then stdout and stderr, in order.
    std::vector<std::string> logInOrder = {};
    std::vector<std::string> logAbsent = {};
    std::string log = {};
    bool serverPort = false;  // adds a free "--port=" for ZorvServer
    // The most the program's peak resident memory may be, in MB (PeakMegabytesAllowed of it); 0: not checked.
    size_t peakMemoryMB = 0;
    int timeoutSeconds = 120;
    // Links, FIFOs, sparse files: whatever plain file contents cannot make.
    std::function<void(Workspace&)> prepare = {};
    // Options only known once `prepare` has run (a port it opened), after `args`.
    std::function<std::vector<std::string>(Workspace&)> preparedArgs = {};
    // Further checks on the workspace once the program has ended.
    std::function<void(Workspace&, const RunResult&)> check = {};
};

inline void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

inline std::string ExpandRoot(std::string text, const fs::path& root) {
    for (size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}", at))
        text.replace(at, 6, root.string());
    return text;
}

// A project folder "projects/<name>" with its project file and a start-up scene.
inline std::vector<std::pair<std::string, std::string>> ProjectFiles(const std::string& name,
                                                                     const std::string& scene,
                                                                     const std::string& settings = "") {
    const std::string base = "projects/" + name + "/";
    std::string project = R"({"name": ")" + name + R"(", "settings": {"startupScene": "Scenes/Main.json")";
    if (!settings.empty()) project += ", " + settings;
    project += "}}";
    return {{base + name + ".zorvproj", project}, {base + "Scenes/Main.json", scene}};
}

inline std::string ProjectOption(const std::string& name) {
    return "--project=projects/" + name + "/" + name + ".zorvproj";
}

}  // namespace zorv::test
