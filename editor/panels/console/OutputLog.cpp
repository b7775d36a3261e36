/*
 * Collects log lines from any thread and hands them to the main thread in two stages. The logger's
 * hook forwards each line to the published model, whose Append stamps it and queues it under
 * m_lock; Drain then moves the queue to the shown list, which is read without a lock. A second
 * lock, g_hookLock, guards the pointer to the model, so a model must be withdrawn through
 * SetProcessOutputLog before it is destroyed.
 */
#include "editor/panels/console/OutputLog.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string_view>

#include "core/Log.h"
#include "editor/panels/ConsoleText.h"
#include "platform/Time.h"

namespace zorv::app {
namespace {

// Held while a line is forwarded, so removing the model waits for any thread
// still appending to it and the model can then be destroyed.
std::mutex g_hookLock;
OutputLog* g_outputLog = nullptr;

void ForwardToOutputLog(uint8_t level, const std::string& line) {
    std::lock_guard lock(g_hookLock);
    if (g_outputLog) g_outputLog->Append(level, line, 0);
}

}  // namespace

std::string FormatLocalTimeStamp() { return FormatLocalTimeStamp(platform::GetWallClockTicks()); }

std::string FormatLocalTimeStamp(std::int64_t ticks) {
    // Floored, so a clock set before 1970 still gives 0 to 999 milliseconds.
    constexpr std::int64_t kTicksPerSecond = 10000000;
    std::int64_t seconds = ticks / kTicksPerSecond;
    // Division rounds towards zero, so one tick before 1970 gives second 0 with remainder -1;
    // stepping back to second -1 leaves 9999999 ticks, which is 999 ms.
    if (ticks % kTicksPerSecond < 0) --seconds;
    const int milliseconds = static_cast<int>((ticks - seconds * kTicksPerSecond) / 10000);
    int hour = 0, minute = 0, second = 0;
    if (!platform::GetLocalTimeOfDay(seconds, hour, minute, second)) hour = minute = second = 0;
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d.%03d", hour, minute, second, milliseconds);
    return buffer;
}

// The tag must match exactly, case included: "[RHI] ready" gives 2, while an unknown tag or an
// unclosed bracket gives 0.
uint8_t OutputLog::ClassifyChannel(const std::string& text) {
    if (text.size() < 3 || text[0] != '[') return 0;
    const size_t close = text.find(']', 1);
    if (close == std::string::npos) return 0;
    const std::string_view tag = std::string_view(text).substr(1, close - 1);
    if (tag == "Editor") return 1;
    if (tag == "Rendering" || tag == "RHI" || tag == "Render" || tag == "Shader") return 2;
    if (tag == "Physics") return 3;
    if (tag == "Audio") return 4;
    if (tag == "Scripting" || tag == "Lua" || tag == "Python") return 5;
    if (tag == "AI") return 6;
    if (tag == "Network" || tag == "Net" || tag == "Networking") return 7;
    return 0;
}

// The stamp is the time of this call, not of the drain, and the line is built before the lock is
// taken to keep the hold short.
void OutputLog::Append(uint8_t level, std::string text, uint8_t channel) {
    if (channel == 0) channel = ClassifyChannel(text);
    // Lines come from anywhere (file names, script output): kept valid and bounded.
    OutputLogLine line{editor::BoundLogLine(text), FormatLocalTimeStamp(), level, channel};
    std::lock_guard lock(m_lock);
    if (m_pending.size() >= kMaxLines) m_pending.pop_front();
    m_pending.push_back(std::move(line));
}

void OutputLog::Drain() {
    std::deque<OutputLogLine> taken;
    {
        std::lock_guard lock(m_lock);
        // Swapping under the lock lets other threads go on appending while the lines are moved.
        taken.swap(m_pending);
    }
    if (taken.empty()) return;
    for (OutputLogLine& line : taken) m_shown.push_back(std::move(line));
    // Drops from the front: 2048 shown lines plus 10 new ones lose the oldest 10.
    if (m_shown.size() > kMaxLines) m_shown.erase(m_shown.begin(), m_shown.end() - kMaxLines);
    if (autoScroll) scrollRequest = true;
}

void OutputLog::Clear() {
    {
        std::lock_guard lock(m_lock);
        m_pending.clear();
    }
    m_shown.clear();
}

std::vector<OutputLogLine> OutputLog::PendingLines() {
    std::lock_guard lock(m_lock);
    return {m_pending.begin(), m_pending.end()};
}

OutputLog* GetProcessOutputLog() {
    std::lock_guard lock(g_hookLock);
    return g_outputLog;
}

void SetProcessOutputLog(OutputLog* log) {
    if (log) {
        {
            std::lock_guard lock(g_hookLock);
            g_outputLog = log;
        }
        // The model is set before the hook, so the first forwarded line already finds it.
        core::Logger::SetHook(&ForwardToOutputLog);
    } else {
        // The reverse order on removal: no new calls start, then the lock waits for one in
        // progress, and a late one finds null.
        core::Logger::SetHook(nullptr);
        std::lock_guard lock(g_hookLock);
        g_outputLog = nullptr;
    }
}

}  // namespace zorv::app
