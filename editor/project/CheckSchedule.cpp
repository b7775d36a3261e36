/*
 * Turns two flags into fixed update-check timings, inactive unless both are set.
 */
#include "editor/project/CheckSchedule.h"

namespace zorv::editor::update {

CheckSchedule MakeCheckSchedule(bool enabled, bool autoCheck) {
    if (!enabled || !autoCheck) return {};
    return {true, 60.0, 86400.0};
}

}  // namespace zorv::editor::update
