/*
 * Turns a moving clock into a window from the previous time to the new one and runs each enabled
 * track against it. Tick opens a nesting record, Advance moves, wraps or ends the clock, and
 * Evaluate samples transforms, properties and camera cuts at the window's end while events and
 * audio cues fire if their time lies inside it. A subsequence runs through a short-lived player
 * that goes back into Advance with the same nesting record. SetSequence comes first: without a
 * sequence, seeking, stepping and ticking do nothing.
 */
#include "gameplay/SequencePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

using core::LogLevel;

void SequencePlayer::SetSequence(const LevelSequence* s) {
    sequence = s;
    time = 0.0f;
    playing = false;
    ResetPlaybackState();
}

// Moves the clock only; the world and the hooks see the new time at the next Tick. With a duration
// of 10, seeking to 12 lands on 10 and seeking to -1 lands on 0.
void SequencePlayer::Seek(float seconds) {
    if (!sequence) return;
    // NaN compares false everywhere and would stick in the clock: it seeks to the start.
    time = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, std::max(sequence->duration, 0.0f));
    ResetPlaybackState();
}

void SequencePlayer::StepFrames(int frames) {
    if (!sequence) return;
    // A rate set in code may be zero or NaN; a step is then a frame of the default rate.
    Seek(time + static_cast<float>(frames) / ClampSequenceFps(sequence->fps));
}

// After a jump or a wrap, keys may fire again and the next evaluation announces its camera even if
// it is the one already in use. The entity cache stays, since names do not depend on the time.
void SequencePlayer::ResetPlaybackState() {
    firedKeys.clear();
    currentCamera.clear();
}

// The warning set is this player's own and is handed down by pointer, because nested players are
// discarded after one evaluation and could not remember what was reported.
void SequencePlayer::Tick(float dt, core::World& world) {
    Nesting nesting;
    nesting.refused = &m_refusedSubsequences;
    Advance(dt, world, nesting);
}

void SequencePlayer::Advance(float dt, core::World& world, Nesting& nesting) {
    if (!sequence) return;
    if (!playing) {
        // A window without length contains no key, so a paused player fires nothing, yet
        // transforms, properties and camera cuts still follow a Seek.
        Evaluate(time, time, world, nesting);
        return;
    }
    const float previous = time;
    const float t = time + dt;
    const float d = sequence->duration;
    if (t < d) {
        time = t;
        Evaluate(previous, t, world, nesting);
    } else if (loop && d > 0.0f) {
        // With a length of 4, a clock at 3.9 and a step of 0.3 give 4.2, which wraps to 0.2. The
        // reset has to precede Evaluate, or keys that fired in the last pass would stay silent in
        // this one.
        float w = std::fmod(t, d);
        if (w < 0.0f) w += d;
        ResetPlaybackState();
        time = w;
        Evaluate(0.0f, w, world, nesting);
    } else {
        // A looping sequence without length has nothing to wrap into: it ends like a one-shot.
        const float end = std::max(d, 0.0f);
        time = end;
        // Cleared before the last evaluation, which still reaches keys placed exactly at the end.
        // SequenceRuntime removes a player once it sees this flag down.
        playing = false;
        Evaluate(previous, end, world, nesting);
    }
}

void SequencePlayer::Fire(uint32_t track, uint32_t key, const std::function<void()>& call) {
    // Track and key indices share one number, track in the upper half: track 2, key 5 becomes
    // 8589934597. The key counts as fired even when its hook is unset.
    const uint64_t id = (static_cast<uint64_t>(track) << 32) | key;
    if (firedKeys.insert(id).second) call();
}

void SequencePlayer::Evaluate(float from, float to, core::World& world, Nesting& nesting) {
    const std::vector<SequenceTrack>& tracks = sequence->tracks;
    for (uint32_t i = 0; i < tracks.size(); ++i) {
        const SequenceTrack& track = tracks[i];
        // The kind is a plain number, so one outside the handled range is dropped before the cast.
        // Tracks run in list order, so of two that write the same entity the later wins.
        if (!track.enabled || track.kind > 5) continue;
        switch (static_cast<SequenceTrackType>(track.kind)) {
            case SequenceTrackType::Transform: {
                // A target that is absent or has no Transform is passed over for this tick and
                // looked up again on the next.
                const EntityID e = ResolveEntity(world, track.target);
                if (e.IsValid() && world.HasComponent<Transform>(e))
                    world.GetComponent<Transform>(e) = track.SampleTransform(to);
                break;
            }
            case SequenceTrackType::Property: {
                if (!onProperty) break;
                const EntityID e = ResolveEntity(world, track.target);
                if (e.IsValid()) onProperty(e, track.propertyPath, track.SampleProperty(to));
                break;
            }
            case SequenceTrackType::Audio:
                for (uint32_t j = 0; j < track.audioSections.size(); ++j) {
                    const SequenceAudioSection& s = track.audioSections[j];
                    // Start excluded, end included: with windows 0 to 0.5 and 0.5 to 1, a cue at
                    // 0.5 belongs to the first alone. Seeking into the middle of a section does
                    // not start its sound.
                    if (from < s.start && s.start <= to)
                        Fire(i, j, [&] {
                            if (onAudioCue) onAudioCue(s.clip, s.volume);
                        });
                }
                break;
            case SequenceTrackType::Event:
                for (uint32_t j = 0; j < track.eventKeys.size(); ++j) {
                    const SequenceEventKey& k = track.eventKeys[j];
                    if (from < k.time && k.time <= to)
                        Fire(i, j, [&] {
                            if (onEvent) onEvent(k.name, k.time);
                        });
                }
                break;
            case SequenceTrackType::CameraCut: {
                std::string chosen;
                // Both ends count, and the first match in the list wins: with sections 0 to 2 and
                // 2 to 5, time 2 picks the first. Outside all sections the name stays empty, which
                // resolves to the null id and tells the hook that no camera is cut to.
                for (const SequenceCameraCutSection& s : track.cameraCuts)
                    if (s.start <= to && to <= s.end) {
                        chosen = s.camera;
                        break;
                    }
                if (chosen != currentCamera) {
                    currentCamera = chosen;
                    if (onCameraCut) onCameraCut(ResolveEntity(world, chosen));
                }
                break;
            }
            case SequenceTrackType::Subsequence: {
                if (!resolveSequence) break;
                for (const SequenceSubsequenceSection& s : track.subsequences) {
                    if (!(s.start <= to && to <= s.end)) continue;
                    const LevelSequence* child = resolveSequence(s.path);
                    if (!child) continue;
                    // A chain back to a sequence being evaluated, or one nested too deep, would never end.
                    const auto& chain = nesting.chain;
                    const bool cycle =
                        child == sequence || std::find(chain.begin(), chain.end(), child) != chain.end();
                    // The chain holds the ancestors of the current sequence, so the outermost runs
                    // with it empty. At a limit of 8, a player with seven ancestors is the eighth
                    // level and may not open another.
                    if (cycle || nesting.chain.size() + 1 >= kMaxSubsequenceDepth) {
                        if (nesting.refused && nesting.refused->insert(s.path).second)
                            core::Log<"Gameplay">(LogLevel::Warning, "Sequence subsequence '{}' skipped: {}", s.path,
                                                  cycle ? "it nests itself" : "nested too deep");
                        continue;
                    }
                    // Parent time becomes child time: for a section starting at 10 with scale 2,
                    // the window 11 to 11.5 becomes 2 to 3. A window that opens before the section
                    // is cut to begin at 0.
                    const float childFrom = std::max(0.0f, (from - s.start) * s.timeScale);
                    const float childTo = std::max(0.0f, (to - s.start) * s.timeScale);
                    SequencePlayer nested;
                    nested.SetSequence(child);
                    nested.onEvent = onEvent;
                    nested.onAudioCue = onAudioCue;
                    nested.onProperty = onProperty;
                    nested.onCameraCut = onCameraCut;
                    nested.resolveSequence = resolveSequence;
                    nested.playing = true;
                    // Seeking to the window's start and advancing by its length gives the child
                    // the same window. Its set of fired keys is new each time, so the half-open
                    // window is what prevents repeats here.
                    nested.Seek(childFrom);
                    nesting.chain.push_back(sequence);
                    nested.Advance(childTo - childFrom, world, nesting);
                    // Popped so that a sibling section may use the same child again; only
                    // ancestors make a cycle.
                    nesting.chain.pop_back();
                }
                break;
            }
        }
    }
}

EntityID SequencePlayer::ResolveEntity(core::World& world, const std::string& name) {
    if (name.empty()) return EntityID{};
    // An entry whose entity has died falls through to the scan and is overwritten. Misses are not
    // stored, so an entity created later is found, at the price of a full scan for each failed
    // lookup.
    if (const auto it = entityCache.find(name); it != entityCache.end() && world.IsAlive(it->second))
        return it->second;
    const uint32_t slots = world.GetSlotCount();
    for (uint32_t i = 0; i < slots; ++i) {
        const EntityID e = world.GetEntity(i);
        if (!e.IsValid() || !world.HasComponent<NameComponent>(e)) continue;
        const NameComponent& n = world.GetComponent<NameComponent>(e);
        // The comparison stops at the end of the array, so a longer name could match a field
        // filled to its last byte; the length test rules that out.
        if (std::strncmp(n.name, name.c_str(), sizeof(n.name)) == 0 && name.size() < sizeof(n.name)) {
            entityCache[name] = e;
            return e;
        }
    }
    return EntityID{};
}

}  // namespace zorv::gameplay
