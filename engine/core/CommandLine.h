/*
 * Keeps one parsed argument list behind a shared instance. Parse fills the four containers, and
 * the lookups and accessors read them with no lock, so parse before other threads start reading.
 */
#pragma once
// The program's arguments for the whole run: "--name=value" options,
// "--name" / "-name" flags and positional words.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::core {

class CommandLine {
public:
    static CommandLine& Instance();

    void Parse(int argc, const char* const* argv);
    std::optional<std::string> Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    void Set(std::string_view name, std::string value);

    // These accessors return references to the members, so a later Parse changes what a holder of
    // the reference sees.
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    const std::vector<std::string>& Positional() const { return m_positional; }
    const std::vector<std::string>& Flags() const { return m_flags; }
    const std::unordered_map<std::string, std::string>& Options() const { return m_options; }

private:
    std::vector<std::string> m_arguments;
    std::unordered_map<std::string, std::string> m_options;
    std::vector<std::string> m_flags;
    std::vector<std::string> m_positional;
};

}  // namespace zorv::core
