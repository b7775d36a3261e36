/*
 * Edits the tracks of a level sequence, and the keys or sections on them, by index. A track's kind
 * picks which one of its six vectors is in use, so the switches here must agree on the same
 * numbering; a new kind has to be added to each of them. Track() is the shared bounds check that
 * the edits by track index go through first. Edits report a missing sequence, track or item by
 * false or -1 and change nothing then.
 */
#include "editor/tools/sequencer/SequenceDocument.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

namespace zorv::editor {

using gameplay::LevelSequence;
using gameplay::SequenceTrack;

// Returns the parsed sequence without putting it in m_sequence, so a failed read leaves the
// current one alone. Null means refused, with the cause in `why`.
std::unique_ptr<LevelSequence> SequenceDocument::Read(const nlohmann::json& document, std::string& why) {
    std::optional<LevelSequence> read = LevelSequence::FromJson(document, &why);
    if (!read) return nullptr;
    return std::make_unique<LevelSequence>(std::move(*read));
}

nlohmann::json SequenceDocument::ToJson() const { return m_sequence ? m_sequence->ToJson() : nlohmann::json::object(); }

// Points into the tracks vector, so it must be fetched again after a track is added or deleted.
SequenceTrack* SequenceDocument::Track(int32_t index) const {
    if (!m_sequence || index < 0 || static_cast<size_t>(index) >= m_sequence->tracks.size()) return nullptr;
    return &m_sequence->tracks[static_cast<size_t>(index)];
}

// Key kinds hold a single time per item, section kinds a start and an end. A kind above 5 is
// neither.
bool SequenceDocument::IsKeyKind(uint8_t kind) { return kind == 0 || kind == 1 || kind == 3; }
bool SequenceDocument::IsSectionKind(uint8_t kind) { return kind == 2 || kind == 4 || kind == 5; }

size_t SequenceDocument::ItemCount(const SequenceTrack& track) {
    switch (track.kind) {
        case 0: return track.transformKeys.size();
        case 1: return track.propertyKeys.size();
        case 2: return track.audioSections.size();
        case 3: return track.eventKeys.size();
        case 4: return track.cameraCuts.size();
        case 5: return track.subsequences.size();
        // An unknown kind counts as empty, which makes DeleteItem refuse every index on it.
        default: return 0;
    }
}

// Check IsKeyKind and j against ItemCount first: neither is tested here, and a kind other than 0
// or 1 is read as an event key. The reference lets the caller move the key in place; nothing here
// sorts the keys afterwards.
float& SequenceDocument::KeyTime(SequenceTrack& track, size_t j) {
    if (track.kind == 0) return track.transformKeys[j].time;
    if (track.kind == 1) return track.propertyKeys[j].time;
    return track.eventKeys[j].time;
}

// The same terms as KeyTime, with IsSectionKind: whatever is not 2 or 4 is read as a subsequence.
std::pair<float, float> SequenceDocument::SectionSpan(const SequenceTrack& track, size_t j) {
    if (track.kind == 2) return {track.audioSections[j].start, track.audioSections[j].end};
    if (track.kind == 4) return {track.cameraCuts[j].start, track.cameraCuts[j].end};
    return {track.subsequences[j].start, track.subsequences[j].end};
}

int32_t SequenceDocument::AddTrack(uint8_t kind) {
    if (!m_sequence) return -1;
    SequenceTrack track;
    track.kind = kind;
    track.name = gameplay::SequenceTrackTypeName(kind);
    return static_cast<int32_t>(m_sequence->AddTrack(std::move(track)));
}

bool SequenceDocument::DeleteTrack(int32_t index) {
    if (!Track(index)) return false;
    m_sequence->tracks.erase(m_sequence->tracks.begin() + index);
    return true;
}

// Appends the item at the end of its vector, whatever its time, and returns that index.
int32_t SequenceDocument::AddItemAt(int32_t index, float seconds) {
    SequenceTrack* track = Track(index);
    if (!track) return -1;
    // NaN is tested apart because std::clamp would let it through. In a 5 s sequence, 7 becomes 5;
    // a new section is 1 s long and its end is not clamped, so it would run from 5 to 6.
    const float t = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, m_sequence->duration);
    size_t added = 0;
    switch (track->kind) {
        case 0: {
            gameplay::SequenceTransformKey key;
            key.time = t;
            track->transformKeys.push_back(key);
            added = track->transformKeys.size();
            break;
        }
        case 1:
            track->propertyKeys.push_back({t, 0.0f});
            added = track->propertyKeys.size();
            break;
        case 2:
            track->audioSections.push_back({t, t + 1.0f, 1.0f, {}});
            added = track->audioSections.size();
            break;
        case 3:
            track->eventKeys.push_back({t, "Event"});
            added = track->eventKeys.size();
            break;
        case 4:
            track->cameraCuts.push_back({t, t + 1.0f, {}});
            added = track->cameraCuts.size();
            break;
        case 5:
            track->subsequences.push_back({t, t + 1.0f, {}, 1.0f});
            added = track->subsequences.size();
            break;
        default: return -1;
    }
    // `added` is the size after the push, so the new item is one below it.
    return static_cast<int32_t>(added - 1);
}

bool SequenceDocument::DeleteItem(int32_t index, int32_t item) {
    SequenceTrack* track = Track(index);
    // ItemCount is the bound for whichever vector the kind uses, so the erases below get a valid
    // position.
    if (!track || item < 0 || static_cast<size_t>(item) >= ItemCount(*track)) return false;
    const auto at = static_cast<std::ptrdiff_t>(item);
    switch (track->kind) {
        case 0: track->transformKeys.erase(track->transformKeys.begin() + at); break;
        case 1: track->propertyKeys.erase(track->propertyKeys.begin() + at); break;
        case 2: track->audioSections.erase(track->audioSections.begin() + at); break;
        case 3: track->eventKeys.erase(track->eventKeys.begin() + at); break;
        case 4: track->cameraCuts.erase(track->cameraCuts.begin() + at); break;
        case 5: track->subsequences.erase(track->subsequences.begin() + at); break;
        default: return false;
    }
    return true;
}

// The value is clamped, not refused: false means only that there is no sequence. Items past a
// shortened end are neither moved nor removed.
bool SequenceDocument::SetDuration(float seconds) {
    if (!m_sequence) return false;
    m_sequence->duration = gameplay::ClampSequenceDuration(seconds);
    return true;
}

bool SequenceDocument::SetFps(float fps) {
    if (!m_sequence) return false;
    m_sequence->fps = gameplay::ClampSequenceFps(fps);
    return true;
}

}  // namespace zorv::editor
