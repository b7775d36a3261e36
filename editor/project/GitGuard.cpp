#include "editor/project/GitGuard.h"

#include <algorithm>
#include <array>

namespace zorv::editor {

namespace {

// Keys without a name in them that name a program, a command or a helper, or
// make git start one (signing, signature checks, transports, maintenance),
// each with a value that starts nothing. "false" for the ssh command and ":"
// for editors are what git itself takes as "nothing to run".
constexpr std::array kFixedSettings = {
    "core.fsmonitor=false",      "core.hooksPath=/dev/null", "core.sshCommand=false", "core.gitProxy=none",
    "core.alternateRefsCommand=", "core.askPass=",           "core.editor=:",         "core.pager=cat",
    "sequence.editor=:",         "credential.helper=",       "diff.external=",        "diff.tool=",
    "diff.guitool=",             "merge.tool=",              "merge.guitool=",        "gpg.program=",
    "help.browser=",             "web.browser=",             "instaweb.browser=",     "instaweb.httpd=",
    "man.viewer=",               "imap.tunnel=",             "interactive.diffFilter=", "sendemail.smtpServer=",
    "sendemail.toCmd=",          "sendemail.ccCmd=",         "log.showSignature=false", "commit.gpgSign=false",
    "gc.auto=0",                 "maintenance.auto=false",   "protocol.allow=never",  "submodule.recurse=false",
};

// A family of keys named "<section>.<name>.<variable>" (or "<section>.<name>"
// when `twoPart`), with the settings that neutralise one name.
struct KeyFamily {
    std::string_view section;  // as git prints it: lower case
    bool driver;               // its names are driver names, shared by filter, diff and merge
    bool twoPart;
    std::vector<std::string_view> settings;  // appended to "<section>.<name>"
    std::vector<std::string_view> fixedNames;  // overridden whether the configuration names them or not
};

const std::vector<KeyFamily>& Families() {
    static const std::vector<KeyFamily> families = {
        {"filter", true, false, {".clean=", ".smudge=", ".process=", ".required=false"}, {}},
        {"diff", true, false, {".textconv=", ".command="}, {}},
        {"merge", true, false, {".driver="}, {}},
        {"difftool", false, false, {".cmd=", ".path="}, {}},
        {"mergetool", false, false, {".cmd=", ".path="}, {}},
        {"browser", false, false, {".cmd=", ".path="}, {}},
        {"man", false, false, {".cmd=", ".path="}, {}},
        {"guitool", false, false, {".cmd="}, {}},
        {"credential", false, false, {".helper="}, {}},
        {"remote", false, false, {".receivepack=", ".uploadpack=", ".vcs="}, {}},
        {"submodule", false, false, {".update=none"}, {}},
        {"gpg", false, false, {".program=", ".defaultKeyCommand="}, {"openpgp", "x509", "ssh"}},
        {"sendemail", false, false, {".smtpServer=", ".toCmd=", ".ccCmd="}, {}},
        // A protocol's own policy beats the default one, so each gets "never".
        {"protocol", false, false, {".allow=never"}, {"file", "git", "ssh", "http", "https", "ext"}},
        {"pager", false, true, {"=false"}, {}},
        {"alias", false, true, {"="}, {}},
    };
    return families;
}

const KeyFamily* FindFamily(std::string_view section) {
    for (const KeyFamily& family : Families()) {
        if (family.section == section) return &family;
    }
    return nullptr;
}

bool AddOnce(std::vector<std::string>& list, std::string_view item, GitDriverNames& out) {
    if (std::find(list.begin(), list.end(), item) != list.end()) return true;
    if (out.names.size() + out.sections.size() >= kMaxGitDriverNames) {
        if (out.refusal.empty())
            out.refusal = "more than " + std::to_string(kMaxGitDriverNames) + " drivers, tools or helpers are named";
        return false;
    }
    list.emplace_back(item);
    return true;
}

// A name "-c" can carry: it splits its text at the first '='.
bool IsPassableName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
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
        for (std::string_view key : {std::string_view("filter="), std::string_view("diff="), std::string_view("merge=")}) {
            const std::string_view name = token.substr(std::min(key.size(), token.size()));
            if (token.starts_with(key) && IsPlainGitDriverName(name)) (void)AddOnce(out.names, name, out);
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
        // Section and variable names are printed in lower case; the name between them as written.
        const size_t first = key.find('.');
        if (first == std::string_view::npos) continue;
        const KeyFamily* family = FindFamily(key.substr(0, first));
        if (!family) continue;
        const size_t last = key.rfind('.');
        std::string_view name;
        if (family->twoPart) {
            name = key.substr(first + 1);
        } else {
            if (last <= first + 1) continue;  // "diff.external", "filter..clean" and the like: no name
            name = key.substr(first + 1, last - first - 1);
        }
        const bool passable = family->driver ? IsPlainGitDriverName(name) : IsPassableName(name);
        if (!passable) {
            if (out.refusal.empty())
                out.refusal = "the configuration names a program git cannot be told to ignore ('" + std::string(key) + "')";
            continue;
        }
        if (family->driver) (void)AddOnce(out.names, name, out);
        else (void)AddOnce(out.sections, std::string(family->section) + "." + std::string(name), out);
    }
}

std::vector<std::string> GitGuardArguments(const GitDriverNames& drivers) {
    std::vector<std::string> args;
    const auto add = [&args](std::string setting) {
        args.push_back("-c");
        args.push_back(std::move(setting));
    };
    for (const char* setting : kFixedSettings) add(setting);
    std::vector<std::string> sections;
    for (const KeyFamily& family : Families()) {
        for (std::string_view name : family.fixedNames)
            sections.push_back(std::string(family.section) + "." + std::string(name));
    }
    for (const std::string& section : drivers.sections) {
        if (std::find(sections.begin(), sections.end(), section) == sections.end()) sections.push_back(section);
    }
    for (const std::string& name : drivers.names) {
        for (const KeyFamily& family : Families()) {
            if (family.driver) sections.push_back(std::string(family.section) + "." + name);
        }
    }
    for (const std::string& section : sections) {
        const KeyFamily* family = FindFamily(std::string_view(section).substr(0, section.find('.')));
        if (!family) continue;
        for (std::string_view setting : family->settings) add(section + std::string(setting));
    }
    return args;
}

}  // namespace zorv::editor
