// EditorToasts: the status text's count-down and the toasts' stacking and fading.

#include "editor/shell/registry/EditorToasts.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ui/Gui.h"

namespace zorv::editor {

using ui::StyleColor;

namespace {
double ToastsMonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ui::Color ToastColour(int kind, float alpha) {
    switch (kind) {
        case 1: return {0.10f, 0.45f, 0.15f, alpha};
        case 2: return {0.55f, 0.45f, 0.05f, alpha};
        case 3: return {0.55f, 0.10f, 0.10f, alpha};
        default: return {0.15f, 0.15f, 0.22f, alpha};
    }
}

// The toast's text cut into lines no wider than `wrap`: at spaces, and inside a
// word (at a character boundary) that alone is wider, so a long path stays whole on screen.
std::vector<std::string> ToastLines(const ui::Gui& gui, const std::string& text, float wrap) {
    const auto width = [&](const std::string& s) {
        const float measured = gui.CalcTextSize(s).x;
        // No font (a headless frame): a generous estimate keeps the cut.
        return measured > 0.0f || s.empty() ? measured : 0.6f * gui.style.fontSize * static_cast<float>(s.size());
    };
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, end - i);
        i = end + 1;
        std::string candidate = line.empty() ? word : line + " " + word;
        if (width(candidate) <= wrap) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        for (size_t c = 0; c < word.size();) {
            size_t next = c + 1;
            while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
            const std::string piece = word.substr(c, next - c);
            if (!line.empty() && width(line + piece) > wrap) lines.push_back(std::move(line)), line.clear();
            line += piece;
            c = next;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}
}  // namespace

void EditorToasts::SetStatusMessage(std::string_view text) {
    m_statusText = std::string(text);
    m_statusSecondsLeft = 3.0f;
}

void EditorToasts::PushToast(std::string_view text, int kind, float seconds) {
    m_toasts.push_back({std::string(text), kind, seconds, seconds});
    while (m_toasts.size() > 5) m_toasts.pop_front();
}

void EditorToasts::CountDownStatus() {
    const double now = ToastsMonotonicSeconds();
    if (m_statusClock < 0.0) m_statusClock = now;
    // The clock's seconds, whatever the frame rate; only a stall longer than a
    // second (a load, a dialog) counts as one, so a notice is not gone unseen.
    m_frameSeconds = static_cast<float>(std::clamp(now - m_statusClock, 0.0, kMaxSecondsPerFrame));
    m_statusClock = now;
    if (m_statusSecondsLeft <= 0.0f) return;
    m_statusSecondsLeft -= m_frameSeconds;
    if (m_statusSecondsLeft <= 0.0f) m_statusText = "Ready";
}

void EditorToasts::DrawToasts(ui::Gui& gui, float width, float height) {
    if (m_toasts.empty()) return;
    // Above the status bar, however tall the UI scale makes it.
    float y = height - std::max(32.0f, gui.style.statusBarHeight + 6.0f);
    for (auto it = m_toasts.begin(); it != m_toasts.end();) {
        it->secondsLeft -= m_frameSeconds;
        if (it->secondsLeft <= 0.0f) {
            it = m_toasts.erase(it);
            continue;
        }
        const float fade = it->secondsLeft >= 0.5f ? 1.0f : 2.0f * it->secondsLeft;
        // As wide as fits the window, and as tall as its wrapped text.
        const float boxWidth = std::max(std::min(320.0f, width - 24.0f), 40.0f);
        const std::vector<std::string> lines = ToastLines(gui, it->text, boxWidth - 2.0f * gui.style.windowPaddingX - 4.0f);
        const float boxHeight = std::max(36.0f, static_cast<float>(lines.size()) * (gui.style.fontSize + gui.style.itemSpacingY) +
                                                    2.0f * gui.style.windowPaddingY + 8.0f);
        y -= boxHeight + 6.0f;
        // One that no longer fits above those below it stays unseen until room is made.
        if (y < 0.0f) {
            ++it;
            continue;
        }
        gui.PushStyleColor(static_cast<uint32_t>(StyleColor::WindowBg), ToastColour(it->kind, 0.92f * fade));
        gui.Begin("##Toast", {std::max(width - boxWidth - 12.0f, 0.0f), y, boxWidth, boxHeight}, kNoTitleNoBorder);
        gui.PopStyleColor();
        for (const std::string& line : lines) gui.Text(line);
        gui.End();
        ++it;
    }
}

}  // namespace zorv::editor
