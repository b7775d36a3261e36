#pragma once
// A sequencer's document: one level sequence (".zorvseq") with its tracks of
// keys and sections, read and written as the JSON the run-time player reads,
// and the edits the screen and the console make to it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "gameplay/LevelSequence.h"

namespace zorv::editor {

class SequenceDocument {
public:
    // The sequence a JSON document holds, read whole; null with `why` the cause.
    static std::unique_ptr<gameplay::LevelSequence> Read(const nlohmann::json& document, std::string& why);
    // Takes `next` as the document; the sequence held before is freed.
    void Hold(std::unique_ptr<gameplay::LevelSequence> next) { m_sequence = std::move(next); }
    // The sequence as written; an empty object without one.
    nlohmann::json ToJson() const;

    gameplay::LevelSequence* Sequence() const { return m_sequence.get(); }
    // Null for no such track (or no sequence).
    gameplay::SequenceTrack* Track(int32_t index) const;

    // Key tracks (transform, property, event) hold keys; the others sections.
    static bool IsKeyKind(uint8_t kind);
    static bool IsSectionKind(uint8_t kind);
    // The number of keys or sections of the track's kind.
    static size_t ItemCount(const gameplay::SequenceTrack& track);
    // The time of key `j` of a key track.
    static float& KeyTime(gameplay::SequenceTrack& track, size_t j);
    // Start and end of section `j` of a section track.
    static std::pair<float, float> SectionSpan(const gameplay::SequenceTrack& track, size_t j);

    // A track of `kind` named by its kind, at the end: its index; -1 without a sequence.
    int32_t AddTrack(uint8_t kind);
    bool DeleteTrack(int32_t index);
    // What a right-click at `seconds` adds (held to [0, duration]) on track
    // `index`: the new entry's index, or -1 for no such track or a kind without entries.
    int32_t AddItemAt(int32_t index, float seconds);
    // False for no such track or entry.
    bool DeleteItem(int32_t track, int32_t item);
    // Held to the sequence's bounds; false without a sequence.
    bool SetDuration(float seconds);
    bool SetFps(float fps);

private:
    std::unique_ptr<gameplay::LevelSequence> m_sequence;
};

}  // namespace zorv::editor
