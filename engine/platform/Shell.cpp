#include "platform/Shell.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/private/Spawn.h"

namespace zorv::platform {

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    // A leading '-' would be read as an option; "./-x" names the same file.
    std::string operand = target[0] == '-' ? "./" + target : target;
    return detail::SpawnDetached({"xdg-open", operand});
}

bool ShellOpenWithArguments(const std::string& file, const std::vector<std::string>& arguments) {
    if (file.empty()) return false;
    struct stat st;
    bool executable = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
    if (!executable) return arguments.empty() && ShellOpen(file);
    // Without a '/' posix_spawnp would search PATH instead of the named file.
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(file.find('/') == std::string::npos ? "./" + file : file);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return detail::SpawnDetached(argv);
}

namespace {

// A file URI whose every byte but the unreserved ones and '/' is escaped: the
// call's array argument splits at commas, and a name may hold anything.
std::string FileUri(const std::string& absolutePath) {
    static const char* digits = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) uri += static_cast<char>(c);
        else uri += std::string{'%', digits[c >> 4], digits[c & 15]};
    }
    return uri;
}

// The file manager's answer, bounded: a bus that never replies costs a few seconds, not the editor.
bool AskFileManager(const std::string& method, const std::string& uri) {
    const pid_t pid = detail::SpawnProcess({"dbus-send", "--session", "--print-reply", "--reply-timeout=2000",
                                            "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                            "org.freedesktop.FileManager1." + method, "array:string:" + uri, "string:"},
                                           -1);
    if (pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The path absolute, normal and without a trailing '/'; empty when it cannot be formed.
std::string AbsoluteText(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool HasSessionBus() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

}  // namespace

bool ShowInFileManager(const std::string& path) {
    const std::string text = AbsoluteText(path);
    if (text.empty()) return false;
    if (HasSessionBus() && AskFileManager("ShowItems", FileUri(text))) return true;
    const std::string folder = std::filesystem::path(text).parent_path().string();
    return ShellOpen(folder.empty() ? "/" : folder);
}

bool OpenFolderInFileManager(const std::string& folder) {
    const std::string text = AbsoluteText(folder);
    if (text.empty()) return false;
    if (HasSessionBus() && AskFileManager("ShowFolders", FileUri(text))) return true;
    return ShellOpen(text);
}

bool StartInNewSession(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<std::string> command{"setsid"};
    command.insert(command.end(), argv.begin(), argv.end());
    return detail::SpawnDetached(command);
}

}  // namespace zorv::platform
