/*
 * Spends banked frame time in whole fixed steps, or drops it when paused or single-stepping.
 */
#include "app/engine/SimulationClock.h"

namespace zorv::app {

uint32_t SimulationClock::TakeSteps(bool simulate, bool singleStep) {
    if (singleStep) {
        m_accumulator = 0.0;
        return 1;
    }
    if (!simulate) {
        m_accumulator = 0.0;
        return 0;
    }
    uint32_t steps = 0;
    // Needs a step above zero to end; 0.05 at 0.02 gives 2 steps and leaves about 0.01.
    while (m_accumulator >= m_fixedStep) {
        m_accumulator -= m_fixedStep;
        ++steps;
    }
    return steps;
}

}  // namespace zorv::app
