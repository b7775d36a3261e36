/*
 * Sorts the program's arguments into options, flags and positional words, and answers lookups by
 * name. Parse replaces everything held before, including values added with Set, so Set belongs
 * after it.
 */
#include "core/CommandLine.h"

namespace zorv::core {

CommandLine& CommandLine::Instance() {
    static CommandLine instance;
    return instance;
}

void CommandLine::Parse(int argc, const char* const* argv) {
    m_arguments.clear();
    m_options.clear();
    m_flags.clear();
    m_positional.clear();
    // The full list is built first because the next loop holds references into it, which a growing
    // vector would invalidate. A null entry becomes an empty string.
    for (int i = 0; i < argc; ++i) m_arguments.emplace_back(argv[i] ? argv[i] : "");
    // Starts at 1: the first argument stays in m_arguments only. "--a=b=c" stores "b=c" under "a",
    // and a repeated option keeps its last value. "-a=b" becomes the flag "a=b", since a single
    // dash never makes an option.
    for (int i = 1; i < argc; ++i) {
        const std::string& arg = m_arguments[static_cast<size_t>(i)];
        if (arg.empty()) {
            m_positional.push_back(arg);
        } else if (arg.size() >= 2 && arg[0] == '-' && arg[1] == '-') {
            std::string body = arg.substr(2);
            size_t eq = body.find('=');
            if (eq != std::string::npos) {
                m_options[body.substr(0, eq)] = body.substr(eq + 1);
            } else {
                m_flags.push_back(std::move(body));
            }
        } else if (arg[0] == '-') {
            m_flags.push_back(arg.substr(1));
        } else {
            m_positional.push_back(arg);
        }
    }
}

std::optional<std::string> CommandLine::Get(std::string_view name) const {
    auto it = m_options.find(std::string(name));
    if (it == m_options.end()) return std::nullopt;
    return it->second;
}

// Looks at flags only: after "--name=value", Has("name") is false and Get("name") returns the
// value.
bool CommandLine::Has(std::string_view name) const {
    for (const std::string& flag : m_flags) {
        if (flag == name) return true;
    }
    return false;
}

void CommandLine::Set(std::string_view name, std::string value) { m_options[std::string(name)] = std::move(value); }

}  // namespace zorv::core
