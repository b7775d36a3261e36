#pragma once
// The fixed-step accumulator of the frame loop: frame time goes in, whole
// fixed steps come out, the remainder waits for the next frame.

#include <cstdint>

namespace zorv::app {

class SimulationClock {
public:
    static constexpr double kMaxFrameDelta = 0.25;
    static constexpr double kMaxTimeScale = 16.0;

    // Adds one frame's real time (already clamped by the caller) scaled by the world's time scale.
    void AddFrameTime(double delta, double timeScale) { m_accumulator += delta * timeScale; }

    // The steps this frame runs. Paused (simulate false): none, and the time is
    // dropped rather than banked. A single-step request runs exactly one step
    // whatever has accumulated, so a frame shorter than the step still advances.
    uint32_t TakeSteps(bool simulate, bool singleStep);

    void SetFixedStep(double step) { m_fixedStep = step; }
    double FixedStep() const { return m_fixedStep; }
    double Accumulator() const { return m_accumulator; }
    void Reset() { m_accumulator = 0.0; }

private:
    double m_fixedStep = 1.0 / 60.0;
    double m_accumulator = 0.0;
};

}  // namespace zorv::app
