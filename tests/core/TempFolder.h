#pragma once
// Test helper: a fresh folder under the system temp folder, removed with
// everything in it when the helper goes away.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace zorv::test {

class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "tmp") {
        static std::atomic<unsigned> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("zorv_" + std::string(tag) + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        // Failure tests make the folder read-only; give it back before removing it.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A fresh temporary folder that is also the current folder while it lives,
// for code that writes beside the current folder; the previous one comes back.
class InTemporaryFolder {
public:
    explicit InTemporaryFolder(std::string_view tag = "cwd") : m_folder(tag), m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_folder.Path());
    }
    ~InTemporaryFolder() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
    }
    InTemporaryFolder(const InTemporaryFolder&) = delete;
    InTemporaryFolder& operator=(const InTemporaryFolder&) = delete;

    const std::filesystem::path& Folder() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    std::filesystem::path m_previous;
};

// Missing parent folders are made first.
inline void WriteTextFile(const std::string& path, std::string_view text) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zorv::test
