#pragma once
// Shared by the asset tests: captured log lines, a scratch folder that is
// removed afterwards, and small file helpers.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/Log.h"

namespace zorv::asset::test {

struct LogLine {
    std::uint8_t level;
    std::string category;
    std::string message;
};

class CapturedLog {
public:
    CapturedLog() {
        if (!core::Logger::Instance())
            core::Logger::Initialize((std::filesystem::temp_directory_path() / "zorv_asset_tests_logs").string());
        m_id = core::Logger::AddListener(
            [](std::uint8_t level, const char* category, const std::string& message, void* user) {
                auto* self = static_cast<CapturedLog*>(user);
                std::lock_guard lock(self->m_mutex);
                self->m_lines.push_back({level, category, message});
            },
            this);
    }
    ~CapturedLog() { core::Logger::RemoveListener(m_id); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<LogLine> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    // Lines whose message contains `text`.
    std::size_t Count(std::string_view text) {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (const LogLine& l : m_lines)
            if (l.message.find(text) != std::string::npos) ++n;
        return n;
    }
    bool Has(std::string_view text) { return Count(text) > 0; }
    std::size_t CountAtLeast(core::LogLevel level) {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (const LogLine& l : m_lines)
            if (l.level >= static_cast<std::uint8_t>(level)) ++n;
        return n;
    }
    std::string Dump() {
        std::lock_guard lock(m_mutex);
        std::string out;
        for (const LogLine& l : m_lines) out += "[" + l.category + "] " + l.message + "\n";
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<LogLine> m_lines;
    std::uint32_t m_id = 0;
};

class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("zorv_asset_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Makes a folder the current directory for the lifetime of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectory() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
    }

private:
    std::filesystem::path m_previous;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> ToVector(std::string_view s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

inline std::string ToString(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

}  // namespace zorv::asset::test
