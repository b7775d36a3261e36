/*
 * Collects formatted log lines in memory until start-up ends or the size limit is met, then writes
 * them between two marker lines into each log file opened after the first. The sink's own mutex
 * guards the text, the flags and the formatter, while the end mark is an atomic set without it.
 */
#include "core/private/StartupLines.h"

namespace zorv::core {

void StartupLines::sink_it_(const spdlog::details::log_msg& msg) {
    if (m_ended.load(std::memory_order_acquire) || m_cut) return;
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    // The first line that does not fit ends the collection, even if a later one would, so the kept
    // text is an unbroken run from the start.
    if (m_lines.size() + formatted.size() > kMaxBytes) {
        m_cut = true;
        return;
    }
    m_lines.append(formatted.data(), formatted.size());
}

std::string StartupLines::Formatted(const std::string& text) {
    spdlog::details::log_msg msg(spdlog::source_loc{}, "ZorvEngine", spdlog::level::info, text);
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    return std::string(formatted.data(), formatted.size());
}

void StartupLines::WriteTo(std::FILE* file) {
    // The file sink calls in here, not this sink's own log(), so the mutex that covers sink_it_
    // has to be taken explicitly.
    std::lock_guard lock(mutex_);
    // The first open is the run's own file, which holds the start-up already.
    if (!m_firstOpenSeen) {
        m_firstOpenSeen = true;
        return;
    }
    if (m_lines.empty()) return;
    std::string head = Formatted("[Core] The log rotated; this run's start-up lines follow as they were logged");
    head += m_lines;
    head += Formatted(m_cut ? "[Core] End of this run's start-up lines (the first " + std::to_string(kMaxBytes / 1024) +
                                  " KB of them)"
                            : "[Core] End of this run's start-up lines");
    std::fwrite(head.data(), 1, head.size(), file);
}

spdlog::file_event_handlers StartupLines::FileHandlers(const std::shared_ptr<StartupLines>& lines) {
    spdlog::file_event_handlers handlers;
    // The handler holds a weak pointer, so it does not keep the lines alive; once they are gone, a
    // newly opened file gets nothing added.
    std::weak_ptr<StartupLines> weak = lines;
    handlers.after_open = [weak](const spdlog::filename_t&, std::FILE* file) {
        if (std::shared_ptr<StartupLines> kept = weak.lock(); kept && file) kept->WriteTo(file);
    };
    return handlers;
}

}  // namespace zorv::core
