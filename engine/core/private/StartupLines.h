#pragma once
// The lines of a run's start-up, kept so that every log file the log rotates
// into begins with them: however often a flood rotates the log, the server's
// key and port and the build stay where one looks first.

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/common.h>
#include <spdlog/sinks/base_sink.h>

namespace zorv::core {

class StartupLines final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // A start-up that logs more keeps its first lines only.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // What was logged so far is the start-up; later lines are not kept.
    void End() { m_ended.store(true, std::memory_order_release); }
    // The file sink's handlers: each file opened after the run's first gets the kept lines at its head.
    static spdlog::file_event_handlers FileHandlers(const std::shared_ptr<StartupLines>& lines);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    void WriteTo(std::FILE* file);
    std::string Formatted(const std::string& text);

    std::atomic<bool> m_ended{false};
    std::string m_lines;  // as the file's sink wrote them
    bool m_cut = false;
    bool m_firstOpenSeen = false;
};

}  // namespace zorv::core
