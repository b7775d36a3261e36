#pragma once
// When the editor's automatic update checks run: whether at all, how long
// after start-up the first one comes and how long to wait between the others.

namespace zorv::editor::update {

struct CheckSchedule {
    bool active = false;
    double initialDelay = 0.0;  // seconds
    double interval = 0.0;      // seconds
};

// A minute after start-up, then daily, when both flags are set; otherwise inactive (all zero).
CheckSchedule MakeCheckSchedule(bool enabled, bool autoCheck);

}  // namespace zorv::editor::update
