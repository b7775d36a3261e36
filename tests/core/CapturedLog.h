#pragma once
// Test helper: collects log lines through a listener while alive. Starts the
// logger once on a temporary folder, since Log does nothing without it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace zorv::test {

struct CapturedLine {
    uint8_t level;
    std::string category;
    std::string message;
};

class CapturedLog {
public:
    using Line = CapturedLine;

    CapturedLog() {
        if (!core::Logger::Instance()) {
            // One folder per process, removed (the logger stopped first) when it ends.
            static std::filesystem::path s_folder;
            s_folder = std::filesystem::temp_directory_path() / ("zorv_test_logs_" + std::to_string(::getpid()));
            if (core::Logger::Initialize(s_folder.string())) {
                std::atexit([] {
                    core::Logger::Shutdown();
                    std::error_code ec;
                    std::filesystem::remove_all(s_folder, ec);
                });
            }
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

    std::vector<CapturedLine> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    // Lines whose message contains the text.
    size_t Count(std::string_view text) {
        size_t n = 0;
        for (const CapturedLine& l : Lines())
            if (l.message.find(text) != std::string::npos) ++n;
        return n;
    }
    // Lines at or above a level.
    size_t Count(core::LogLevel atLeast) {
        size_t n = 0;
        for (const CapturedLine& l : Lines())
            if (l.level >= static_cast<uint8_t>(atLeast)) ++n;
        return n;
    }
    size_t CountAtLeast(core::LogLevel level) { return Count(level); }
    bool Contains(std::string_view text) { return Count(text) > 0; }
    bool Has(std::string_view text) { return Count(text) > 0; }
    // One line's message holds every piece (a refusal naming both registrations' places).
    bool HasLineWith(std::initializer_list<std::string_view> pieces) {
        for (const CapturedLine& l : Lines()) {
            bool all = true;
            for (std::string_view piece : pieces) all = all && l.message.find(piece) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    // Every line as "[Category] message", for readable failures.
    std::string Dump() {
        std::string out;
        for (const CapturedLine& l : Lines()) out += "[" + l.category + "] " + l.message + "\n";
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<CapturedLine> m_lines;
    uint32_t m_id = 0;
};

}  // namespace zorv::test
