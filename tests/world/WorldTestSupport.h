#pragma once
// Test helpers: log capture through a listener, and a scratch folder per test.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"

namespace zorv::test {

class CapturedLog {
public:
    struct Line {
        uint8_t level;
        std::string category;
        std::string message;
    };

    CapturedLog() {
        if (!core::Logger::Instance()) {
            auto dir = std::filesystem::temp_directory_path() / "zorv_world_tests_logs";
            core::Logger::Initialize(dir.string());
        }
        m_id = core::Logger::AddListener(
            [](uint8_t level, const char* category, const std::string& message, void* user) {
                auto* self = static_cast<CapturedLog*>(user);
                std::lock_guard lock(self->m_mutex);
                self->m_lines.push_back({level, category, message});
            },
            this);
    }
    ~CapturedLog() { core::Logger::RemoveListener(m_id); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<Line> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // Lines at or above a level, as "CATEGORY|message" for readable failures.
    size_t Count(core::LogLevel atLeast) {
        size_t n = 0;
        for (const Line& l : Lines())
            if (l.level >= static_cast<uint8_t>(atLeast)) ++n;
        return n;
    }
    bool Contains(const std::string& text) {
        for (const Line& l : Lines())
            if (l.message.find(text) != std::string::npos) return true;
        return false;
    }
    std::string Dump() {
        std::string out;
        for (const Line& l : Lines()) out += "[" + l.category + "] " + l.message + "\n";
        return out;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Line> m_lines;
    uint32_t m_id = 0;
};

// A fresh folder under the system temp folder, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zorv_world_") + (info ? info->test_suite_name() : "x") + "_" +
                           (info ? info->name() : "y");
        for (char& c : name)
            if (c == '/') c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string Fixture(const std::string& rel) { return std::string(ZORV_TEST_FIXTURES) + "/world/" + rel; }

}  // namespace zorv::test
