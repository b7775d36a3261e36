#include "platform/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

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

bool StartInNewSession(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<std::string> command{"setsid"};
    command.insert(command.end(), argv.begin(), argv.end());
    return detail::SpawnDetached(command);
}

}  // namespace zorv::platform
