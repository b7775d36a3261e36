#pragma once
// Published at once on the event bus for each event key a running sequence
// reaches; the name is cut to 63 bytes.

namespace zorv::gameplay {

struct SequenceEvent {
    char name[64] = {};
    float time = 0.0f;
};

}  // namespace zorv::gameplay
