#pragma once
// Log capture for the backend's tests: starts the logger in a temporary
// folder and keeps every line in memory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Log.h"

namespace zorv::test {

struct LogLine {
    uint8_t level;
    std::string category;
    std::string message;
};

class LogCapture {
public:
    LogCapture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-rhi-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_folder = made;
        if (!core::Logger::Instance() && core::Logger::Initialize(m_folder.string())) RemoveAtExit(m_folder);
        m_id = core::Logger::AddListener(&LogCapture::OnLine, this);
    }
    ~LogCapture() {
        core::Logger::RemoveListener(m_id);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    // Lines of a category at or above a level.
    std::vector<std::string> Messages(const char* category, core::LogLevel minLevel = core::LogLevel::Debug) const {
        std::vector<std::string> out;
        for (const LogLine& l : Lines()) {
            if (l.category == category && l.level >= static_cast<uint8_t>(minLevel)) out.push_back(l.message);
        }
        return out;
    }
    bool Contains(const std::string& text) const {
        for (const LogLine& l : Lines()) {
            if (l.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Drops the lines holding `text` (a message a test provoked on purpose).
    void Forget(const std::string& text) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_lines, [&](const LogLine& l) { return l.message.find(text) != std::string::npos; });
    }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (const LogLine& l : Lines()) n += l.message.find(text) != std::string::npos;
        return n;
    }

private:
    // The logger keeps its folder until the process ends (some captures are
    // never destroyed); it goes then, with the logger stopped first.
    static void RemoveAtExit(const std::filesystem::path& folder) {
        static std::vector<std::filesystem::path> s_folders;
        if (s_folders.empty()) {
            std::atexit([] {
                core::Logger::Shutdown();
                std::error_code ec;
                for (const auto& f : s_folders) std::filesystem::remove_all(f, ec);
            });
        }
        s_folders.push_back(folder);
    }

    static void OnLine(uint8_t level, const char* category, const std::string& message, void* self) {
        auto* capture = static_cast<LogCapture*>(self);
        std::lock_guard lock(capture->m_mutex);
        capture->m_lines.push_back(LogLine{level, category, message});
    }

    std::filesystem::path m_folder;
    uint32_t m_id = 0;
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

}  // namespace zorv::test
