#pragma once
// Live-capture frames: a subject's numbered sets of named face-control
// weights, their JSON text form, and the newest frame of one subject.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::anim {

// Subject and control names arrive from a capture source; longer ones are refused.
inline constexpr size_t kMaxLiveCaptureNameBytes = 63;

struct LiveCaptureControl {
    std::string name;
    float weight = 0.0f;
    bool operator==(const LiveCaptureControl&) const = default;
};

struct LiveCaptureFrame {
    std::string subject;
    uint32_t sequence = 0;
    double timestamp = 0.0;
    std::vector<LiveCaptureControl> controls;
    bool operator==(const LiveCaptureFrame&) const = default;
};

// True when sequence a follows b, counting across the 32-bit wrap (serial
// number order): a source that runs past 4294967295 carries on from 0.
bool LiveCaptureSequenceIsNewer(uint32_t a, uint32_t b);

struct LiveCaptureSubject {
    LiveCaptureFrame latest;
    bool hasFrame = false;
    uint32_t lastSequence = 0;
    uint32_t droppedFrames = 0;

    // False (counted as dropped) for a frame that is not newer than the latest.
    bool Push(const LiveCaptureFrame& frame);
    void Reset();
    // Writes every control of the latest frame into weights; the number of controls.
    uint64_t ApplyTo(std::unordered_map<std::string, float>& weights) const;
};

bool DecodeLiveCaptureFrame(std::string_view text, LiveCaptureFrame& frame, std::string& error);
std::string EncodeLiveCaptureFrame(const LiveCaptureFrame& frame);

}  // namespace zorv::anim
