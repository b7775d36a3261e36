#pragma once
// Console variables: named, typed settings declared as global objects by their
// owners and changed by text from engine.ini, the command line, the developer
// console and user.ini. Every variable registers itself when constructed.

#include <cstdint>
#include <functional>
#include "core/SourcePlace.h"
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorv::core {

class CommandLine;

enum CVarFlags : uint32_t {
    CVarFlag_None = 0,
    CVarFlag_ReadOnly = 1u << 0,  // every change request is refused
    CVarFlag_Saved = 1u << 3,     // a user setting kept in "user.ini"
    // Content (a project's start-up commands, a script) may change it. A user
    // setting never is: what the player chose stays the player's.
    CVarFlag_Content = 1u << 4,
};

class ConsoleVariable {
public:
    ConsoleVariable(std::string_view name, std::string_view description, uint32_t flags,
                    core::SourcePlace where = core::SourcePlace::current());
    // Unregisters, so the registry never holds a destroyed variable.
    virtual ~ConsoleVariable();

    ConsoleVariable(const ConsoleVariable&) = delete;
    ConsoleVariable& operator=(const ConsoleVariable&) = delete;

    // Parses the text and stores it through Set. False when the text does not
    // parse or the variable is read-only; the value is then unchanged.
    virtual bool SetFromString(std::string_view text) = 0;
    virtual std::string ToString() const = 0;
    // For values kept from outside (user.ini): true when `text` is a value this
    // variable takes as a setting; otherwise false with the reason in `why`.
    virtual bool IsAcceptableSetting(std::string_view text, std::string& why) const;

    std::string_view GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    uint32_t GetFlags() const { return m_flags; }
    // Where it is declared, "engine/app/engine/AppConsoleVariables.cpp:7".
    const std::string& GetPlace() const { return m_place; }
    bool IsReadOnly() const { return (m_flags & CVarFlag_ReadOnly) != 0; }
    bool IsSaved() const { return (m_flags & CVarFlag_Saved) != 0; }
    bool AllowsContent() const { return (m_flags & CVarFlag_Content) != 0 && !IsSaved(); }

protected:
    std::string m_name;
    std::string m_description;
    uint32_t m_flags = 0;
    std::string m_place;
};

// The value, the typed Set and the change callbacks shared by every type.
template <typename T>
class TypedConsoleVariable : public ConsoleVariable {
public:
    using ChangeCallback = std::function<void(const T& oldValue, const T& newValue)>;

    TypedConsoleVariable(std::string_view name, T defaultValue, std::string_view description, uint32_t flags,
                         core::SourcePlace where)
        : ConsoleVariable(name, description, flags, where), value(std::move(defaultValue)) {}

    // Read-only variables ignore the change. Callbacks run on every accepted
    // change, also when the value does not differ.
    void Set(const T& newValue) {
        if (IsReadOnly()) return;
        T oldValue = value;
        value = newValue;
        for (const ChangeCallback& callback : m_callbacks) callback(oldValue, value);
    }

    const T& Get() const { return value; }

    void AddChangeCallback(ChangeCallback callback) {
        if (callback) m_callbacks.push_back(std::move(callback));
    }

    // Owners read the value directly and clamp on use.
    T value;

protected:
    bool StoreParsed(bool parsed, const T& parsedValue) {
        if (!parsed || IsReadOnly()) return false;
        Set(parsedValue);
        return true;
    }

private:
    std::vector<ChangeCallback> m_callbacks;
};

class ConsoleVariableInt final : public TypedConsoleVariable<int32_t> {
public:
    ConsoleVariableInt(std::string_view name, int32_t defaultValue, std::string_view description, uint32_t flags = 0,
                       core::SourcePlace where = core::SourcePlace::current())
        : TypedConsoleVariable(name, defaultValue, description, flags, where) {}
    bool SetFromString(std::string_view text) override;
    std::string ToString() const override;
};

class ConsoleVariableFloat final : public TypedConsoleVariable<float> {
public:
    ConsoleVariableFloat(std::string_view name, float defaultValue, std::string_view description, uint32_t flags = 0,
                         core::SourcePlace where = core::SourcePlace::current())
        : TypedConsoleVariable(name, defaultValue, description, flags, where) {}
    // A ranged variable refuses text that is not a finite number in [minimum, maximum].
    ConsoleVariableFloat(std::string_view name, float defaultValue, std::string_view description, uint32_t flags,
                         float minimum, float maximum, core::SourcePlace where = core::SourcePlace::current())
        : TypedConsoleVariable(name, defaultValue, description, flags, where),
          m_ranged(true), m_minimum(minimum), m_maximum(maximum) {}
    bool SetFromString(std::string_view text) override;
    std::string ToString() const override;
    // Never a non-finite number; for a ranged variable, nothing outside its range.
    bool IsAcceptableSetting(std::string_view text, std::string& why) const override;

private:
    bool m_ranged = false;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
};

class ConsoleVariableString final : public TypedConsoleVariable<std::string> {
public:
    ConsoleVariableString(std::string_view name, std::string defaultValue, std::string_view description,
                          uint32_t flags = 0, core::SourcePlace where = core::SourcePlace::current())
        : TypedConsoleVariable(name, std::move(defaultValue), description, flags, where) {}
    bool SetFromString(std::string_view text) override;
    std::string ToString() const override;
};

class ConsoleVariableBool final : public TypedConsoleVariable<bool> {
public:
    ConsoleVariableBool(std::string_view name, bool defaultValue, std::string_view description, uint32_t flags = 0,
                        core::SourcePlace where = core::SourcePlace::current())
        : TypedConsoleVariable(name, defaultValue, description, flags, where) {}
    bool SetFromString(std::string_view text) override;
    std::string ToString() const override;
};

// Finds variables by exact name. Holds plain pointers and owns nothing.
class CVarRegistry {
public:
    using Map = std::unordered_map<std::string, ConsoleVariable*>;

    static CVarRegistry& Instance();

    // The last registration under a name wins; the one it replaces can no
    // longer be found, which is a fault of the program: the clash is kept for
    // start-up to report and stop (core/RegistrationRefusals.h). False then.
    bool Register(ConsoleVariable* variable);
    // Removes the entry only while it still points at this variable, so a
    // replaced variable going away never drops its successor.
    void Unregister(ConsoleVariable* variable);
    ConsoleVariable* Find(std::string_view name) const;
    bool SetFromString(std::string_view name, std::string_view text);

    // Sets every variable named by a "--name=value" option.
    void ApplyCommandLine(const CommandLine& commandLine);

    // The entries in the map's own order (not sorted, not registration order).
    const Map& Entries() const { return m_variables; }

private:
    CVarRegistry() = default;
    Map m_variables;
};

}  // namespace zorv::core
