/*
 * Loads, saves and samples timed tracks. FromJson reads the header values, clamps them and hands
 * each track to ReadTrack, where the kind decides which key or section list is filled; ToJson
 * writes the same layout back. The samplers then evaluate transform and property keys at a given
 * time. They expect keys in ascending time order, which loading does not establish.
 */
#include "gameplay/LevelSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::gameplay {

using nlohmann::json;

// The position in the table is the track kind, so its order must match the cases in ReadTrack and
// ToJson.
const char* SequenceTrackTypeName(uint8_t kind) {
    static const char* const kNames[] = {"Transform", "Property", "Audio", "Event", "CameraCut", "Subsequence"};
    return kind < 6 ? kNames[kind] : "?";
}

float ClampSequenceDuration(float seconds) {
    // The negated test also catches NaN, so zero, negative and NaN lengths all become the minimum.
    if (!(seconds > 0.0f)) return kMinSequenceDuration;
    return std::min(seconds, kMaxSequenceDuration);
}

float ClampSequenceFps(float fps) {
    // Rates of 1 or less, and NaN, take the default rather than the nearest limit.
    if (!(fps > 1.0f)) return kDefaultSequenceFps;
    return std::min(fps, kMaxSequenceFps);
}

uint32_t SequenceFrameAt(float seconds, float fps) {
    // Adding 0.5 before truncating rounds to the nearest frame: 0.49 s at 30 fps is 14.7, then
    // 15.2, so frame 15. Negative times count as 0. Doubles keep large frame numbers exact where a
    // float would not.
    const double frame = std::max(static_cast<double>(seconds), 0.0) * static_cast<double>(fps) + 0.5;
    if (!(frame >= 0.0)) return 0;  // NaN time or rate
    // Converting a double beyond the 32-bit range is undefined in C++, so the result stops at the
    // largest frame.
    if (frame >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(frame);
}

namespace {

// Numbers through the shared scene-number readers: beyond the float range they
// clamp (an infinity would be written back as null), a non-number throws the
// library's type error, which FromJson catches.
using core::JsonNumberOr;

// The low 8 bits of an integer "type"; a fraction or an out-of-range number is refused.
uint8_t KindOf(const json& value) {
    // An integer of 258 becomes 2, an audio track, and a signed -1 becomes 255, which no case
    // handles.
    if (value.is_number_unsigned()) return static_cast<uint8_t>(value.get<uint64_t>() & 0xFF);
    if (value.is_number_integer()) return static_cast<uint8_t>(value.get<int64_t>() & 0xFF);
    const double d = value.get<double>();
    // The bound keeps the cast to int64_t defined, and its negated form refuses NaN. A whole
    // number written as 3.0 passes.
    if (!(std::fabs(d) < 9.0e18) || d != std::floor(d)) throw std::runtime_error("track type is not an integer");
    return static_cast<uint8_t>(static_cast<int64_t>(d) & 0xFF);
}

// A missing key gives an empty string, but a value that is present and not a string throws and so
// fails the whole load.
std::string Text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? std::string() : it->get<std::string>();
}

// Arrays of the wrong length take the default whole; elements must be numbers.
template <size_t N>
bool Floats(const json& object, const char* key, float (&out)[N]) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != N) return false;
    for (size_t i = 0; i < N; ++i) out[i] = core::JsonToFloat((*it)[i]);
    return true;
}

// Points into the parsed document, so it is valid only while that lives. A missing or non-array
// list gives null and the track simply stays without items.
const json* List(const json& track, const char* key) {
    const auto it = track.find(key);
    return it != track.end() && it->is_array() ? &*it : nullptr;
}

void RequireObject(const json& value, const char* what) {
    if (!value.is_object()) throw std::runtime_error(std::string(what) + " is not an object");
}

// Each kind reads only its own list. Lenient and strict rules mix: absent fields keep defaults,
// while an item that is not an object throws up to FromJson.
SequenceTrack ReadTrack(const json& t) {
    RequireObject(t, "track");
    SequenceTrack track;
    if (const auto it = t.find("type"); it != t.end()) track.kind = KindOf(*it);
    track.name = Text(t, "name");
    track.target = Text(t, "target");
    if (const auto it = t.find("enabled"); it != t.end()) track.enabled = it->get<bool>();
    switch (track.kind) {
        case 0:
            if (const json* keys = List(t, "keys"))
                for (const json& k : *keys) {
                    RequireObject(k, "key");
                    SequenceTransformKey key;
                    key.time = JsonNumberOr(k, "t", 0.0f);
                    // These start uninitialised and hold usable values only when Floats returns
                    // true.
                    float p[3], r[4], s[3];
                    if (Floats(k, "p", p)) key.position = {p[0], p[1], p[2]};
                    // The document stores x, y, z, w while this glm constructor takes w first, so
                    // the no-rotation value is written 0, 0, 0, 1.
                    if (Floats(k, "r", r)) key.rotation = glm::quat(r[3], r[0], r[1], r[2]);
                    if (Floats(k, "s", s)) key.scale = {s[0], s[1], s[2]};
                    track.transformKeys.push_back(key);
                }
            break;
        case 1:
            track.propertyPath = Text(t, "prop");
            if (const json* keys = List(t, "keys"))
                for (const json& k : *keys) {
                    RequireObject(k, "key");
                    track.propertyKeys.push_back({JsonNumberOr(k, "t", 0.0f), JsonNumberOr(k, "v", 0.0f)});
                }
            break;
        case 2:
            if (const json* secs = List(t, "secs"))
                for (const json& s : *secs) {
                    RequireObject(s, "section");
                    track.audioSections.push_back({JsonNumberOr(s, "a", 0.0f), JsonNumberOr(s, "b", 1.0f),
                                                   JsonNumberOr(s, "v", 1.0f), Text(s, "clip")});
                }
            break;
        case 3:
            if (const json* keys = List(t, "keys"))
                for (const json& k : *keys) {
                    RequireObject(k, "key");
                    track.eventKeys.push_back({JsonNumberOr(k, "t", 0.0f), Text(k, "n")});
                }
            break;
        case 4:
            if (const json* secs = List(t, "secs"))
                for (const json& s : *secs) {
                    RequireObject(s, "section");
                    track.cameraCuts.push_back(
                        {JsonNumberOr(s, "a", 0.0f), JsonNumberOr(s, "b", 1.0f), Text(s, "cam")});
                }
            break;
        case 5:
            if (const json* secs = List(t, "secs"))
                for (const json& s : *secs) {
                    RequireObject(s, "section");
                    track.subsequences.push_back({JsonNumberOr(s, "a", 0.0f), JsonNumberOr(s, "b", 1.0f),
                                                  Text(s, "path"), JsonNumberOr(s, "ts", 1.0f)});
                }
            break;
        // An unknown kind keeps its name, target and enabled flag but drops its items, so saving
        // it again writes no key or section list.
        default: break;
    }
    return track;
}

double D(float v) { return static_cast<double>(v); }

// The segment [k[i], k[i+1]] holding `time` and the blend factor; false when none does.
template <typename Key>
bool FindSegment(const std::vector<Key>& keys, float time, size_t& index, float& factor) {
    // Both ends are inclusive, so a time exactly on a shared key belongs to the earlier segment
    // with factor 1. With keys at 1 and 3, time 1.5 gives 0.25. Two keys at the same time give
    // factor 0 instead of dividing by zero.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const float a = keys[i].time, b = keys[i + 1].time;
        if (a <= time && time <= b) {
            index = i;
            factor = a < b ? (time - a) / (b - a) : 0.0f;
            return true;
        }
    }
    return false;
}

}  // namespace

// One try block covers the whole load, so a single bad track or key rejects the document: the
// caller gets nullopt and, if error is not null, the message. Range problems in duration and rate
// only log a warning.
std::optional<LevelSequence> LevelSequence::FromJson(const json& root, std::string* error, std::string_view source) {
    try {
        RequireObject(root, "sequence root");
        LevelSequence sequence;
        const float duration = JsonNumberOr(root, "duration", 5.0f);
        const float fps = JsonNumberOr(root, "fps", 30.0f);
        // A file from anywhere (a mod's) may ask for lengths no clock or ruler can walk.
        sequence.duration = ClampSequenceDuration(duration);
        sequence.fps = ClampSequenceFps(fps);
        const std::string_view name = source.empty() ? std::string_view("(document)") : source;
        // Comparing with the value as read detects any clamping; NaN is unequal to everything, so
        // it is reported too.
        if (sequence.duration != duration)
            core::Log<"Gameplay">(core::LogLevel::Warning, "Sequence {}: duration {:g} s out of range, clamped to {:g} s", name,
                                  static_cast<double>(duration), static_cast<double>(sequence.duration));
        if (sequence.fps != fps)
            core::Log<"Gameplay">(core::LogLevel::Warning, "Sequence {}: frame rate {:g} out of range, set to {:g}", name,
                                  static_cast<double>(fps), static_cast<double>(sequence.fps));
        if (const auto it = root.find("tracks"); it != root.end() && it->is_array())
            for (const json& t : *it) sequence.tracks.push_back(ReadTrack(t));
        return sequence;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// Must stay the mirror of ReadTrack: the same short key names, list names and component order, or
// saved documents would not load back as they were.
json LevelSequence::ToJson() const {
    json doc = json::object();
    doc["type"] = "levelSequence";
    doc["duration"] = D(duration);
    doc["fps"] = D(fps);
    json list = json::array();
    for (const SequenceTrack& track : tracks) {
        json t = json::object();
        t["type"] = static_cast<unsigned>(track.kind);
        t["name"] = track.name;
        t["target"] = track.target;
        t["enabled"] = track.enabled;
        json items = json::array();
        switch (track.kind) {
            case 0:
                // The json library turns a brace list into an object when every element is a pair
                // starting with a string, and into an array otherwise. That is why the outer lists
                // become objects and the lists of numbers arrays.
                for (const auto& k : track.transformKeys)
                    items.push_back({{"t", D(k.time)},
                                     {"p", {D(k.position.x), D(k.position.y), D(k.position.z)}},
                                     {"r", {D(k.rotation.x), D(k.rotation.y), D(k.rotation.z), D(k.rotation.w)}},
                                     {"s", {D(k.scale.x), D(k.scale.y), D(k.scale.z)}}});
                t["keys"] = items;
                break;
            case 1:
                t["prop"] = track.propertyPath;
                for (const auto& k : track.propertyKeys) items.push_back({{"t", D(k.time)}, {"v", D(k.value)}});
                t["keys"] = items;
                break;
            case 2:
                for (const auto& s : track.audioSections)
                    items.push_back({{"a", D(s.start)}, {"b", D(s.end)}, {"v", D(s.volume)}, {"clip", s.clip}});
                t["secs"] = items;
                break;
            case 3:
                for (const auto& k : track.eventKeys) items.push_back({{"t", D(k.time)}, {"n", k.name}});
                t["keys"] = items;
                break;
            case 4:
                for (const auto& s : track.cameraCuts)
                    items.push_back({{"a", D(s.start)}, {"b", D(s.end)}, {"cam", s.camera}});
                t["secs"] = items;
                break;
            case 5:
                for (const auto& s : track.subsequences)
                    items.push_back({{"a", D(s.start)}, {"b", D(s.end)}, {"path", s.path}, {"ts", D(s.timeScale)}});
                t["secs"] = items;
                break;
            default: break;
        }
        list.push_back(std::move(t));
    }
    doc["tracks"] = std::move(list);
    return doc;
}

// The returned index stays right only while no earlier track is removed or moved.
uint32_t LevelSequence::AddTrack(SequenceTrack track) {
    tracks.push_back(std::move(track));
    return static_cast<uint32_t>(tracks.size() - 1);
}

// Holds the first pose before the keys and the last one after them, and blends between neighbours
// otherwise. Neither sampler looks at the track's kind or enabled flag, so the caller has to.
Transform SequenceTrack::SampleTransform(float time) const {
    const auto& k = transformKeys;
    Transform out;
    if (k.empty()) return out;
    auto pose = [](const SequenceTransformKey& key) {
        Transform t;
        t.position = key.position;
        t.rotation = key.rotation;
        t.scale = key.scale;
        return t;
    };
    if (time <= k.front().time) return pose(k.front());
    if (time >= k.back().time) return pose(k.back());
    size_t i = 0;
    float f = 0.0f;
    // With ordered keys only a NaN time gets here without a segment, as it fails every comparison;
    // the default Transform is returned.
    if (!FindSegment(k, time, i, f)) return out;
    out.position = k[i].position * (1.0f - f) + k[i + 1].position * f;
    out.scale = k[i].scale * (1.0f - f) + k[i + 1].scale * f;
    // Rotations use slerp, which turns at an even rate along the shorter arc; a component-wise
    // blend as above would not keep the quaternion at unit length.
    out.rotation = glm::slerp(k[i].rotation, k[i + 1].rotation, f);
    return out;
}

float SequenceTrack::SampleProperty(float time) const {
    const auto& k = propertyKeys;
    if (k.empty()) return 0.0f;
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    size_t i = 0;
    float f = 0.0f;
    if (!FindSegment(k, time, i, f)) return 0.0f;
    // With 10 at 1 s and 20 at 3 s, time 1.5 has factor 0.25 and yields 12.5.
    return k[i].value + (k[i + 1].value - k[i].value) * f;
}

}  // namespace zorv::gameplay
