#pragma once
// The editor console's log model: every log line with its time of day, level
// and channel. Append is callable from any thread; the rest is main thread.

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zorv::app {

// The local wall-clock time as "hh:mm:ss.mmm" (hours 00 to 23, milliseconds
// cut, not rounded): always 12 characters.
std::string FormatLocalTimeStamp();
// The same for a wall-clock time in 100-nanosecond ticks since 1970 UTC.
std::string FormatLocalTimeStamp(std::int64_t ticks);

struct OutputLogLine {
    std::string text;
    std::string stamp;  // "hh:mm:ss.mmm" local time
    uint8_t level = 0;
    uint8_t channel = 0;  // 0 Core, 1 Editor, 2 Rendering, 3 Physics, 4 Audio, 5 Scripting, 6 AI, 7 Network
};

class OutputLog {
public:
    static constexpr size_t kMaxLines = 2048;

    // Channel 0 means: derive it from the text's bracketed prefix. The text is
    // kept as valid UTF-8 and cut to kLogLineBytes, and stamped with the local time.
    void Append(uint8_t level, std::string text, uint8_t channel);
    // Moves the pending lines to the shown list (the panel's per-frame step).
    void Drain();
    void Clear();

    static uint8_t ClassifyChannel(const std::string& text);

    // Copies for readers other than the panel.
    std::vector<OutputLogLine> PendingLines();
    const std::vector<OutputLogLine>& ShownLines() const { return m_shown; }

    char inputLine[512] = {};
    char searchText[256] = {};
    bool scrollRequest = true;
    bool autoScroll = true;
    bool showInfo = true;
    bool showWarnings = true;
    bool showErrors = true;
    std::array<bool, 8> channelShown{true, true, true, true, true, true, true, true};

private:
    std::mutex m_lock;
    // A queue: a full one drops its oldest line for every new one while the panel is hidden.
    std::deque<OutputLogLine> m_pending;
    std::vector<OutputLogLine> m_shown;
};

// The process-wide model the log hook feeds; null when there is none.
OutputLog* GetProcessOutputLog();
// Publishes the model and installs the log hook; null removes both and
// returns once no thread is still appending to the old model.
void SetProcessOutputLog(OutputLog* log);

}  // namespace zorv::app
