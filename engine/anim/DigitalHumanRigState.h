#pragma once
// The face-control weights of a DigitalHuman each tick: sampled from a face
// clip, or copied from the newest frame of a live-capture subject.

#include <cstdint>

#include "anim/DigitalHumanDescriptor.h"
#include "anim/FaceClip.h"
#include "anim/LiveCapture.h"

namespace zorv::anim {

enum class DigitalHumanRigMode : uint8_t { None = 0, Clip = 1, LiveCapture = 2 };

struct DigitalHumanRigState {
    DigitalHumanDescriptor descriptor;
    FaceClip clip;
    FaceControlWeights controls;
    const LiveCaptureSubject* liveCaptureSubject = nullptr;  // not owned; must outlive its use
    float time = 0.0f;
    uint64_t tickCount = 0;
    uint32_t lastAppliedSequence = 0;
    uint32_t appliedFrames = 0;
    DigitalHumanRigMode mode = DigitalHumanRigMode::None;
    bool hasDescriptor = false;
    bool hasClip = false;
    // Once a frame of the attached subject was applied, later ones are compared in serial order.
    bool appliedSinceAttach = false;

    void SetDescriptor(const DigitalHumanDescriptor& d);
    void SetClip(const FaceClip& c);
    void SetMode(DigitalHumanRigMode m) { mode = m; }
    void SetLiveCaptureSubject(const LiveCaptureSubject* subject);
    void Reset();
    void Tick(float dt);
};

}  // namespace zorv::anim
