#pragma once
// The periodic "Frame stats" window: frame times and busy times collected
// frame by frame and summarised once per interval.

#include <optional>
#include <string>
#include <vector>

namespace zorv::app {

class FrameStatsWindow {
public:
    // 0 switches the summary off. Every change starts a fresh window.
    void SetInterval(double seconds);
    double Interval() const { return m_interval; }
    // The next call opens a fresh window.
    void ResetWindow();

    // One frame (all times in seconds). The first call only opens the window.
    // Returns the summary text when this frame closed the window.
    std::optional<std::string> Update(double now, double frameTime, double busyTime, const char* thermalName,
                                      double frameCap);

private:
    double m_interval = 0.0;
    double m_windowStart = 0.0;
    std::vector<float> m_samples;
    double m_busySum = 0.0;
    double m_busyMax = 0.0;
};

// "Frame cap {} -> {}" style text of a cap: "off" for 0 or below, else the whole number.
std::string FrameCapText(double cap);

}  // namespace zorv::app
