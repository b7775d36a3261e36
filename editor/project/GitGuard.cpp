#include "editor/project/GitGuard.h"

#include <algorithm>

namespace zorv::editor {

namespace {

void AddName(std::string_view name, GitDriverNames& out) {
    if (std::find(out.names.begin(), out.names.end(), name) != out.names.end()) return;
    if (out.names.size() >= kMaxGitDriverNames) {
        if (out.refusal.empty()) out.refusal = "more than " + std::to_string(kMaxGitDriverNames) + " filter or diff drivers are named";
        return;
    }
    out.names.emplace_back(name);
}

}  // namespace

bool IsPlainGitDriverName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

void AddAttributeDriverNames(std::string_view attributes, GitDriverNames& out) {
    size_t at = 0;
    while (at < attributes.size()) {
        const size_t begin = attributes.find_first_not_of(" \t\r\n", at);
        if (begin == std::string_view::npos) break;
        size_t end = attributes.find_first_of(" \t\r\n", begin);
        if (end == std::string_view::npos) end = attributes.size();
        const std::string_view token = attributes.substr(begin, end - begin);
        at = end;
        for (std::string_view key : {std::string_view("filter="), std::string_view("diff=")}) {
            if (token.starts_with(key) && IsPlainGitDriverName(token.substr(key.size()))) AddName(token.substr(key.size()), out);
        }
    }
}

void AddConfiguredDriverNames(std::string_view configNames, GitDriverNames& out) {
    size_t start = 0;
    while (start < configNames.size()) {
        size_t end = configNames.find('\n', start);
        if (end == std::string_view::npos) end = configNames.size();
        std::string_view key = configNames.substr(start, end - start);
        start = end + 1;
        if (!key.empty() && key.back() == '\r') key.remove_suffix(1);
        // Section and variable names are printed in lower case; the subsection as written.
        std::string_view section;
        if (key.starts_with("filter.")) section = "filter.";
        else if (key.starts_with("diff.")) section = "diff.";
        else continue;
        const size_t last = key.rfind('.');
        if (last <= section.size()) continue;  // "diff.external" and the like: no driver
        const std::string_view name = key.substr(section.size(), last - section.size());
        if (IsPlainGitDriverName(name)) {
            AddName(name, out);
        } else if (out.refusal.empty()) {
            out.refusal = "the configuration names a driver git cannot be told to ignore ('" + std::string(key) + "')";
        }
    }
}

std::vector<std::string> GitGuardArguments(const GitDriverNames& drivers) {
    std::vector<std::string> args;
    for (const char* setting : {"core.fsmonitor=false", "core.hooksPath=/dev/null", "core.sshCommand=false", "core.pager=cat",
                                "credential.helper=", "diff.external=", "commit.gpgSign=false", "gc.auto=0",
                                "maintenance.auto=false", "protocol.allow=never", "submodule.recurse=false"}) {
        args.push_back("-c");
        args.push_back(setting);
    }
    for (const std::string& name : drivers.names) {
        for (const char* setting : {".clean=", ".smudge=", ".process=", ".required=false"}) {
            args.push_back("-c");
            args.push_back("filter." + name + setting);
        }
        for (const char* setting : {".textconv=", ".command="}) {
            args.push_back("-c");
            args.push_back("diff." + name + setting);
        }
    }
    return args;
}

}  // namespace zorv::editor
