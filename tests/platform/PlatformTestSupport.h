/*
 * Each constructor makes a change and keeps what is needed to reverse it, and the destructor
 * reverses it. The environment and the current folder belong to the whole process, so overlapping
 * scopes must end in reverse order, which local variables and class members do by themselves.
 */
#pragma once
// Small RAII helpers for platform tests: a temporary folder, an environment
// variable override and a current-folder change, each undone on scope exit.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zorv::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-platform-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer. On failure m_path stays empty.
        if (char* made = ::mkdtemp(pattern.data())) m_path = made;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& child) const { return (m_path / child).string(); }

private:
    std::filesystem::path m_path;
};

class ScopedEnv {
public:
    // nullopt unsets the variable for the scope.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // unset variable leaves m_old empty, so it is unset again later rather than set to "".
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class ScopedCurrentFolder {
public:
    // The initializer records the old folder before the body changes it. Declare this after the
    // TempFolder it enters, so that the process leaves the folder before it is deleted.
    explicit ScopedCurrentFolder(const std::filesystem::path& folder) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_old;
};

}  // namespace zorv::test
