/*
 * Gathers frame and busy times and turns them into one line of text per interval. SetInterval
 * empties the window, the next Update opens it, and later calls add samples until the interval has
 * passed; the closing call sorts them and writes the line. Callers must check for interval 0
 * themselves, since an open window would then close on every call.
 */
#include "app/framepacing/FrameStatsWindow.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include <fmt/format.h>

namespace zorv::app {

void FrameStatsWindow::SetInterval(double seconds) {
    m_interval = seconds;
    ResetWindow();
}

void FrameStatsWindow::ResetWindow() {
    m_windowStart = 0.0;
    m_samples.clear();
    m_busySum = 0.0;
    m_busyMax = 0.0;
}

std::optional<std::string> FrameStatsWindow::Update(double now, double frameTime, double busyTime,
                                              const char* thermalName, double frameCap) {
    // A start of 0 marks a window not yet open. The frame that opens it is not counted, because
    // its time lies before the start.
    if (m_windowStart <= 0.0) {
        ResetWindow();
        m_windowStart = now;
        return std::nullopt;
    }
    m_samples.push_back(static_cast<float>(frameTime * 1000.0));
    const double busyMs = busyTime * 1000.0;
    m_busySum += busyMs;
    m_busyMax = std::max(m_busyMax, busyMs);

    const double elapsed = now - m_windowStart;
    if (elapsed < m_interval) return std::nullopt;

    std::vector<float> sorted = m_samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double sum = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    auto percentile = [&](double q) {
        // Rounds to the nearest rank: of 10 samples, 0.5 picks index 5 and 0.95 picks index 9. n
        // is at least 1, since a sample was added above.
        size_t index = static_cast<size_t>(static_cast<double>(n - 1) * q + 0.5);
        return sorted[std::min(index, n - 1)];
    };
    const float p50 = percentile(0.5);
    const float p95 = percentile(0.95);
    const float p99 = percentile(0.99);
    // With a median of 16 ms, frames longer than 24 ms count as hitches.
    const size_t hitches = static_cast<size_t>(
        std::count_if(sorted.begin(), sorted.end(), [&](float v) { return v > 1.5f * p50; }));
    std::string line = fmt::format(
        "Frame stats ({:.1f} s): {} frames, {:.1f} fps | ms avg {:.2f} p50 {:.2f} p95 {:.2f} p99 {:.2f} max {:.2f} | "
        "hitches {} | busy avg {:.2f} max {:.2f} | thermal {} | cap {}",
        elapsed, n, static_cast<double>(n) / elapsed, sum / static_cast<double>(n), p50, p95, p99, sorted.back(),
        hitches, m_busySum / static_cast<double>(n), m_busyMax, thermalName ? thermalName : "?",
        FrameCapText(frameCap));
    ResetWindow();
    // The next window opens on this same frame, so the following frame is already a sample.
    m_windowStart = now;
    return line;
}

std::string FrameCapText(double cap) {
    if (cap <= 0.0) return "off";
    return std::to_string(static_cast<int64_t>(cap));
}

}  // namespace zorv::app
