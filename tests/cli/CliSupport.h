#pragma once
// Runs the built programs the way a user does: a fresh workspace per run, the
// program copied into its own "bin" folder (so its "Saved" folder lands inside
// the workspace), a controlled environment, and stdout, stderr and Engine.log
// read back afterwards.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/CliPorts.h"

extern char** environ;

namespace zorv::test {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
    // The child's largest resident set, from the kernel's account of it at exit.
    size_t peakMemoryBytes = 0;
};

// What a bound on a program's memory allows in this build. The sanitizer
// build's programs keep shadow memory and a quarantine of freed blocks beside
// their own: there a bound allows four times as much and the quarantine.
inline size_t PeakMegabytesAllowed(size_t megabytes) {
#if defined(__SANITIZE_ADDRESS__)
    return 4 * megabytes + 256;
#else
    return megabytes;
#endif
}

// Whether the programs run at the release build's speed. A verdict in seconds
// of a program's own clock over a crowd of tens of thousands of entities, or a
// frame's share of its step, is judged there: the sanitizer build's programs
// run its steps several to tens of times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kProgramsRunAtReleaseSpeed = false;
#else
inline constexpr bool kProgramsRunAtReleaseSpeed = true;
#endif

// Whether freed memory can leave a program's resident set in this build: the
// sanitizer build's allocator keeps freed blocks in its quarantine by design.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kFreedMemoryLeavesResidentSet = false;
#else
inline constexpr bool kFreedMemoryLeavesResidentSet = true;
#endif

inline std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many times `part` stands in `text`, without overlaps.
inline std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The message part of an Engine.log line: "[date time] [level] [Cat] text" -> "[Cat] text".
inline std::string LogMessage(const std::string& line) {
    size_t first = line.find("] [");
    if (first == std::string::npos) return line;
    size_t second = line.find("] ", first + 3);
    return second == std::string::npos ? line : line.substr(second + 2);
}

// Programs that reach the desktop or a person at it: file dialogs, openers of
// files and web addresses, browsers, terminals, a session bus started for the
// display. A test that wants one puts its own stand-in in the workspace.
inline bool IsDesktopProgram(const std::string& name) {
    static const char* const kPrefixes[] = {"xdg-", "x-", "gvfs-", "kde-open", "gnome-", "xfce4-", "kfmclient", "exo-"};
    static const char* const kNames[] = {"zenity",  "kdialog",         "qarma",   "yad",           "matedialog",
                                         "gio",     "sensible-browser", "www-browser", "dbus-launch", "notify-send",
                                         "konsole", "xterm",            "uxterm",  "lxterminal",    "mate-terminal",
                                         "terminator", "tilix",         "alacritty", "kitty",       "firefox",
                                         "firefox-esr", "chromium",     "google-chrome", "epiphany"};
    for (const char* prefix : kPrefixes)
        if (name.starts_with(prefix)) return true;
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

class Workspace {
public:
    Workspace() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("zorv_cli_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(root / "bin");
        fs::create_directories(root / "home");
        fs::create_directories(root / "userdata");
        // The programs' temporary files and the sound server's client folder
        // stay in the workspace: without a runtime folder the audio library
        // leaves a pulse-* folder in /tmp on every windowed run.
        fs::create_directories(root / "tmp");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        MakeSystemFolder();
        fs::create_directories(root / "desktop");
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Puts a built program into bin/: a symlink would resolve back to the build
    // folder, so a hard link, or a copy where the build sits on another file
    // system. Linking matters: the programs are hundreds of megabytes (twice that
    // in the sanitizer build) and dozens of tests install them side by side.
    fs::path Install(const fs::path& program) {
        fs::path target = root / "bin" / program.filename();
        std::error_code ec;
        fs::remove(target, ec);
        fs::create_hard_link(program, target, ec);
        if (ec) fs::copy_file(program, target, fs::copy_options::overwrite_existing);
        return target;
    }

    // The programs' PATH with `first` before it: for a test's own stand-ins.
    std::string PathWith(const fs::path& first) const { return first.string() + ":" + DefaultPath(); }
    // What the programs find on their PATH: the workspace's desktop (empty
    // unless a test puts a stand-in there), then the machine's programs without
    // any that reaches the desktop.
    std::string DefaultPath() const { return (root / "desktop").string() + ":" + (root / "system").string(); }

    std::vector<std::string> Environment() const {
        std::vector<std::string> env;
        // A test's own value of one of these replaces the default (the first of two would win).
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"HOME", (root / "home").string()},
                 {"XDG_DATA_HOME", (root / "home" / ".local" / "share").string()},
                 {"XDG_CONFIG_HOME", (root / "home" / ".config").string()},
                 {"ZORV_USER_DATA_ROOT", (root / "userdata").string()},
                 {"PATH", DefaultPath()},
                 // No session bus: no desktop portal (its file dialogs), no file manager, and
                 // no bus the D-Bus library starts for the display by itself.
                 {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "runtime" / "no-bus").string()},
                 // git reads the machine's configuration too; the workspace's home holds the user's.
                 {"GIT_CONFIG_NOSYSTEM", "1"},
                 {"TMPDIR", (root / "tmp").string()},
                 {"XDG_RUNTIME_DIR", (root / "runtime").string()},
                 // An editor left running past a minute checks for updates: at a closed local port, never the real feed.
                 {"ZORVENGINE_UPDATE_FEED", "https://127.0.0.1:1/updates/editor/stable/latest.json"}}) {
            if (!extraEnv.contains(key)) env.push_back(std::string(key) + "=" + value);
        }
        // Passed on from the test command: in sanitizer builds the same options (and leak
        // suppressions) as the tests, the driver's shader cache ./test.sh shares between
        // runs, which a run's own home would otherwise start empty, its thread count and
        // the folder of the renderer's start-up tables.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "MESA_SHADER_CACHE_DIR", "LP_NUM_THREADS",
                                 "ZORV_RENDER_CACHE_DIR"}) {
            const char* value = std::getenv(name);
            if (value && !extraEnv.contains(name)) env.push_back(std::string(name) + "=" + value);
        }
        for (const auto& [key, value] : extraEnv) env.push_back(key + "=" + value);
        return env;
    }

    // Windowed runs: the child gets the test command's X server and Vulkan driver.
    // False when there is no display to pass.
    bool PassDisplay() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;
        extraEnv["DISPLAY"] = display;
        for (const char* name : {"XAUTHORITY", "VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
            if (const char* value = std::getenv(name)) extraEnv[name] = value;
        }
        return true;
    }

    fs::path EngineLog() const { return root / "bin" / "Saved" / "Logs" / "Engine.log"; }

    // The messages of a log, one a line. The further lines of an --exec reply
    // ("[App] --exec: <command> | <line>") come back as the bare lines they are
    // in the reply, so a reply reads as the console gave it.
    std::vector<std::string> LogMessages(const fs::path& log) const {
        std::vector<std::string> messages;
        std::string reply;  // "[App] --exec: <command> | " of the last reply
        for (const std::string& line : SplitLines(ReadWholeFile(log))) {
            std::string message = LogMessage(line);
            if (!reply.empty() && message.starts_with(reply)) {
                messages.push_back(message.substr(reply.size()));
                continue;
            }
            const std::string exec = "[App] --exec: ";
            if (const size_t arrow = message.find(" -> "); message.starts_with(exec) && arrow != std::string::npos)
                reply = message.substr(0, arrow) + " | ";
            messages.push_back(std::move(message));
        }
        return messages;
    }

    fs::path root;
    std::map<std::string, std::string> extraEnv;

private:
    // "system": a link to each program of /usr/bin and /bin but the desktop's,
    // so whether the machine has them changes nothing a test sees.
    void MakeSystemFolder() const {
        const fs::path system = root / "system";
        fs::create_directories(system);
        for (const char* folder : {"/usr/bin", "/bin"}) {
            std::error_code ec;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (IsDesktopProgram(name)) continue;
                std::error_code linkError;
                fs::create_symlink(it->path(), system / name, linkError);  // the first folder's wins
            }
        }
    }
};

// Starts the program and returns its pid, or -1. Output goes to the two files.
inline pid_t Spawn(const std::vector<std::string>& argv, const Workspace& ws, const fs::path& cwd,
                   const fs::path& outFile, const fs::path& errFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> envStrings = ws.Environment();
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = argv;
    // Tests run side by side: a server a test starts without a port of its own
    // takes a free one, never the default that another test's server may hold.
    const bool isServer = !argv.empty() && fs::path(argv[0]).filename() == "ZorvServer";
    if (isServer && std::none_of(argv.begin() + 1, argv.end(), [](const std::string& a) { return a.starts_with("--port"); }))
        argStrings.push_back(FreeServerPortOption());
    std::vector<char*> args;
    for (std::string& s : argStrings) args.push_back(s.data());
    args.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Polls for the exit until the deadline, then kills the child.
inline int WaitForExit(pid_t pid, std::chrono::seconds limit, bool& timedOut, size_t* peakMemoryBytes = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    struct rusage usage {};
    while (true) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Linux counts it in kilobytes.
    if (peakMemoryBytes) *peakMemoryBytes = static_cast<size_t>(usage.ru_maxrss) * 1024;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A stand-in program (a launcher, xdg-open) that writes its arguments, one per
// line, to `record`; the file appears whole, through a rename.
inline void WriteArgumentRecorder(const fs::path& program, const fs::path& record) {
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".part'\n/bin/mv '" << record.string()
                           << ".part' '" << record.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
}

// A stand-in desktop file dialog for the programs of `ws`: a zenity (the
// helper SDL's dialogs start) in the workspace's desktop folder that answers
// every dialog at once with `answer`, or with Cancel when it is empty. Its
// arguments go one a line to `record` when one is named.
inline void InstallFileDialog(const Workspace& ws, const std::string& answer, const fs::path& record = {}) {
    const fs::path program = ws.root / "desktop" / "zenity";
    std::ofstream script(program);
    script << "#!/bin/sh\ncase \"$1\" in --version) echo 3.44.0; exit 0;; esac\n";
    if (!record.empty())
        script << "printf '%s\\n' \"$@\" > '" << record.string() << ".part'\n/bin/mv '" << record.string() << ".part' '"
               << record.string() << "'\n";
    if (answer.empty()) script << "exit 1\n";
    else script << "printf '%s\\n' '" << answer << "'\n";
    script.close();
    fs::permissions(program, fs::perms::owner_all);
}

// What a program started in the background wrote to `path`, once it is there
// (empty when it never came within a minute).
inline std::string AwaitFile(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return ReadWholeFile(path);
}

inline RunResult RunProgram(const fs::path& program, const std::vector<std::string>& args, const Workspace& ws,
                     const fs::path& cwd, std::chrono::seconds limit = std::chrono::seconds(120),
                     const std::function<void(pid_t)>& whileRunning = {}) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path outFile = ws.root / "stdout.txt";
    const fs::path errFile = ws.root / "stderr.txt";
    RunResult result;
    const pid_t pid = Spawn(argv, ws, cwd, outFile, errFile);
    if (pid < 0) return result;
    if (whileRunning) whileRunning(pid);
    result.exitCode = WaitForExit(pid, limit, result.timedOut, &result.peakMemoryBytes);
    result.out = ReadWholeFile(outFile);
    result.err = ReadWholeFile(errFile);
    return result;
}

// Runs `program` in the workspace's root and returns its engine log's lines once
// it has ended by itself with 0; otherwise the test fails and the lines are empty.
inline std::vector<std::string> RunForLog(Workspace& ws, const fs::path& program, const std::vector<std::string>& args,
                                          std::chrono::seconds limit = std::chrono::seconds(240)) {
    const RunResult r = RunProgram(program, args, ws, ws.root, limit);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    if (r.timedOut || r.exitCode != 0) return {};
    return ws.LogMessages(ws.EngineLog());
}

// The --exec lines of a log, and those holding any of `also`, one a line: for a failure's message.
inline std::string ExecTrail(const std::vector<std::string>& log, const std::vector<std::string>& also = {}) {
    std::string out;
    for (const std::string& line : log) {
        bool keep = line.find("--exec:") != std::string::npos;
        for (const std::string& marker : also) keep = keep || line.find(marker) != std::string::npos;
        if (keep) out += line + "\n";
    }
    return out;
}

// What --exec logged as the replies to `command`, in order.
inline std::vector<std::string> ExecReplies(const std::vector<std::string>& log, const std::string& command) {
    const std::string prefix = "[App] --exec: " + command + " -> ";
    std::vector<std::string> replies;
    for (const std::string& line : log) {
        if (line.starts_with(prefix)) replies.push_back(line.substr(prefix.size()));
    }
    return replies;
}

// The reply to the `index`th run of `command` (0 the first); empty when it ran fewer times.
inline std::string ExecReply(const std::vector<std::string>& log, const std::string& command, size_t index = 0) {
    const std::vector<std::string> replies = ExecReplies(log, command);
    return index < replies.size() ? replies[index] : std::string();
}

// The entity count of each stat.entities reply, in order.
inline std::vector<long> EntityCounts(const std::vector<std::string>& log) {
    std::vector<long> counts;
    const std::string prefix = "Entities: ";
    for (const std::string& reply : ExecReplies(log, "stat.entities")) {
        if (!reply.starts_with(prefix)) continue;
        counts.push_back(std::strtol(reply.c_str() + prefix.size(), nullptr, 10));
    }
    return counts;
}

// The texts an `editor.drawn` reply lists, in its order.
inline std::vector<std::string> EditorDrawnTexts(const std::string& reply) {
    std::vector<std::string> texts;
    size_t at = 0;
    while (at <= reply.size()) {
        const size_t end = std::min(reply.find("; ", at), reply.size());
        texts.push_back(reply.substr(at, end - at));
        at = end + 2;
    }
    return texts;
}

// An `editor.drawn` reply without the Output Log's lines, which are drawn too: a
// time stamp such as "44.006" or an earlier reply logged there can match a query.
inline std::string EditorDrawnOutsideTheLog(const std::string& reply) {
    const std::regex stamp(R"(^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\] )");
    std::string kept;
    for (const std::string& text : EditorDrawnTexts(reply))
        if (!std::regex_search(text, stamp)) kept += (kept.empty() ? "" : "; ") + text;
    return kept;
}

// Whether the last frame drawn showed this text (a list row's indent aside), by an `editor.drawn` reply.
inline bool DrewText(const std::string& reply, const std::string& text) {
    for (const std::string& drawn : EditorDrawnTexts(reply)) {
        const size_t start = drawn.find_first_not_of(' ');
        if (start != std::string::npos && drawn.substr(start) == text) return true;
    }
    return false;
}

inline bool ContainsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                            std::string* missing) {
    size_t at = 0;
    for (const std::string& w : wanted) {
        bool found = false;
        while (at < lines.size()) {
            if (lines[at++].find(w) != std::string::npos) {
                found = true;
                break;
            }
        }
        if (!found) {
            if (missing) *missing = w;
            return false;
        }
    }
    return true;
}

inline bool ContainsAny(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// Polls the engine's log until a line holds `text` or the deadline passes.
inline bool WaitForLogLine(const Workspace& ws, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ContainsAny(ws.LogMessages(ws.EngineLog()), text)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// An editor run without "--project" shows the project browser unless it reopens
// the last project. For runs that drive the workspace: a project without content
// in the workspace folder itself (so relative paths resolve as before), named the
// last one in the workspace's own preferences, with reopening on.
inline void ReopenWorkspaceProject(Workspace& ws) {
    const fs::path project = ws.root / "Workspace.zorvproj";
    if (!fs::exists(project)) std::ofstream(project, std::ios::binary) << R"({"name": "Workspace", "settings": {}})";
    const fs::path folder = ws.root / "userdata" / "Quarnel";
    fs::create_directories(folder);
    std::ofstream(folder / "recent_projects.json", std::ios::binary) << "[\"" + project.string() + "\"]";
    std::ofstream(folder / "editor_prefs.json", std::ios::binary) << R"({"showLauncherOnStartup": false})";
}

// Ends a windowed editor run whatever it edited: quit, then Don't Save for each
// document the editor asks about before it quits (asset documents, the scene).
inline constexpr const char* kQuitDroppingEdits = "quit;wait 2;editor.confirm 2;wait 2;editor.confirm 2;wait 2;editor.confirm 2";

// A run of hundreds of rendered frames: on the older software device under a
// full test run it takes close to four minutes, so the bound sits just inside
// the five minutes ctest gives a test there.
inline constexpr std::chrono::seconds kSlowDeviceRun{290};

// Windowed editor runs: the program installed with the test command's display,
// Vulkan driver and loader layers.
inline fs::path InstallWindowed(Workspace& ws, const fs::path& exe) {
    const fs::path program = ws.Install(exe);
    for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_ICD_FILENAMES", "VK_DRIVER_FILES", "VK_LOADER_LAYERS_ENABLE"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    return program;
}

}  // namespace zorv::test
