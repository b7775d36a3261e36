/*
 * Turns setting text into typed values and keeps a registry of the variables by name. A variable
 * enters the registry in its base constructor and leaves it in its destructor, so the registry's
 * pointers follow the objects' lifetimes. Text arrives through CVarRegistry::SetFromString or
 * ApplyCommandLine, is parsed by the variable's own SetFromString, and reaches Set and the change
 * callbacks only through StoreParsed.
 */
#include "core/ConsoleVariables.h"

#include <cmath>

#include <fmt/format.h>

#include "core/CommandLine.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "core/RegistrationRefusals.h"

namespace zorv::core {
namespace {

// Whole text, in the type's range: "12abc" or "1e999" never set a value.
bool ParseInt(std::string_view text, int32_t& out) {
    const std::optional<int32_t> value = ParseWhole<int32_t>(text);
    if (value) out = *value;
    return value.has_value();
}

// Finite floats only: infinity and not-a-number are no setting of any variable.
bool ParseFloat(std::string_view text, float& out) {
    const std::optional<float> value = ParseWhole<float>(text);
    if (value) out = *value;
    return value.has_value();
}

// Exact, case-sensitive words: "True" or "on" gives false and leaves `out` untouched.
bool ParseBool(std::string_view text, bool& out) {
    if (text == "true" || text == "1" || text == "yes") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0" || text == "no") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace

// Register reads only the name and place, which the initialisers above have filled; the derived
// class's value does not exist yet at this point. The result can be dropped because Register
// itself passes a name clash to RefuseRegistration.
ConsoleVariable::ConsoleVariable(std::string_view name, std::string_view description, uint32_t flags,
                                 core::SourcePlace where)
    : m_name(name), m_description(description), m_flags(flags), m_place(RegisteredAt(where.file_name(), where.line())) {
    (void)CVarRegistry::Instance().Register(this);
}

// m_name is still alive in the destructor body, which Unregister needs for its lookup.
ConsoleVariable::~ConsoleVariable() { CVarRegistry::Instance().Unregister(this); }

bool ConsoleVariableInt::SetFromString(std::string_view text) {
    int32_t parsed = 0;
    // StoreParsed takes the value by const reference, so it reads `parsed` after ParseInt has
    // filled it, in whichever order the arguments are evaluated.
    return StoreParsed(ParseInt(text, parsed), parsed);
}

std::string ConsoleVariableInt::ToString() const { return std::to_string(value); }

bool ConsoleVariable::IsAcceptableSetting(std::string_view, std::string&) const { return true; }

bool ConsoleVariableFloat::SetFromString(std::string_view text) {
    float parsed = 0.0f;
    std::string why;
    // The range is checked here, since ParseFloat knows nothing of it; the reason in `why` is
    // dropped and the caller sees only false.
    if (!IsAcceptableSetting(text, why)) return false;
    return StoreParsed(ParseFloat(text, parsed), parsed);
}

bool ConsoleVariableFloat::IsAcceptableSetting(std::string_view text, std::string& why) const {
    float parsed = 0.0f;
    if (!ParseFloat(text, parsed)) {
        why = "not a finite number";
        return false;
    }
    // Both bounds are inclusive: with a range of 0 to 1, "1" passes and "1.5" is refused with
    // "outside 0 - 1".
    if (m_ranged && (parsed < m_minimum || parsed > m_maximum)) {
        why = fmt::format("outside {:g} - {:g}", static_cast<double>(m_minimum), static_cast<double>(m_maximum));
        return false;
    }
    return true;
}

// printf's %g with the default 6 significant digits.
std::string ConsoleVariableFloat::ToString() const { return fmt::format("{:g}", static_cast<double>(value)); }

// Any text counts as parsed, the empty one too, so only a read-only variable refuses.
bool ConsoleVariableString::SetFromString(std::string_view text) { return StoreParsed(true, std::string(text)); }

std::string ConsoleVariableString::ToString() const { return value; }

bool ConsoleVariableBool::SetFromString(std::string_view text) {
    bool parsed = false;
    return StoreParsed(ParseBool(text, parsed), parsed);
}

std::string ConsoleVariableBool::ToString() const { return value ? "true" : "false"; }

// Built on first use, so global variables in any source file can register during static
// initialisation, whatever order the files start in. It is also complete before the first such
// variable is, and is therefore destroyed after them.
CVarRegistry& CVarRegistry::Instance() {
    static CVarRegistry registry;
    return registry;
}

bool CVarRegistry::Register(ConsoleVariable* variable) {
    if (!variable) return false;
    // operator[] adds a null entry for a new name, so a null `replaced` below means that the name
    // was free.
    ConsoleVariable*& held = m_variables[std::string(variable->GetName())];
    const ConsoleVariable* replaced = held;
    held = variable;
    if (!replaced || replaced == variable) return true;
    RefuseRegistration(fmt::format("Console variable '{}' ({}) refused: the variable at {} takes its name",
                                    variable->GetName(), replaced->GetPlace(), variable->GetPlace()));
    return false;
}

void CVarRegistry::Unregister(ConsoleVariable* variable) {
    if (!variable) return;
    auto it = m_variables.find(std::string(variable->GetName()));
    if (it != m_variables.end() && it->second == variable) m_variables.erase(it);
}

ConsoleVariable* CVarRegistry::Find(std::string_view name) const {
    auto it = m_variables.find(std::string(name));
    return it == m_variables.end() ? nullptr : it->second;
}

// An unknown name gives the same false as text the variable refuses.
bool CVarRegistry::SetFromString(std::string_view name, std::string_view text) {
    ConsoleVariable* variable = Find(name);
    return variable && variable->SetFromString(text);
}

void CVarRegistry::ApplyCommandLine(const CommandLine& commandLine) {
    // Collect first: a change callback may register or unregister variables.
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& [name, variable] : m_variables) {
        if (auto value = commandLine.Get(name)) requests.emplace_back(name, std::move(*value));
    }
    for (const auto& [name, text] : requests) {
        // Looked up again by name, because a callback run for an earlier request may have removed
        // this variable.
        ConsoleVariable* variable = Find(name);
        if (!variable) continue;
        // Asked first because SetFromString also returns false for a read-only variable, which
        // would then be logged as a parse failure.
        if (variable->IsReadOnly()) {
            Log<"Config">(LogLevel::Warning, "CVar '{}' is read-only: command line value '{}' ignored", name, text);
        } else if (variable->SetFromString(text)) {
            Log<"Config">(LogLevel::Info, "CVar '{}' set to '{}' from command line", name, text);
        } else {
            Log<"Config">(LogLevel::Warning, "Failed to parse command line value for CVar '{}'", name);
        }
    }
}

}  // namespace zorv::core
