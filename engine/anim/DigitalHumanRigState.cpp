/*
 * Advances the face-control weights by one step, from the clip at an accumulated time or from the
 * attached capture subject, as the mode selects. The setters only store their source, so a clip or
 * subject has no effect until the mode names it. Both sources write the same controls map.
 */
#include "anim/DigitalHumanRigState.h"

namespace zorv::anim {

void DigitalHumanRigState::SetDescriptor(const DigitalHumanDescriptor& d) {
    descriptor = d;
    hasDescriptor = true;
}

void DigitalHumanRigState::SetClip(const FaceClip& c) {
    clip = c;
    hasClip = true;
}

void DigitalHumanRigState::SetLiveCaptureSubject(const LiveCaptureSubject* subject) {
    // The sequence state belongs to the old subject. With it cleared, a new source at frame 12 is
    // accepted (12 > 0) even if the old one had reached 5000.
    liveCaptureSubject = subject;
    lastAppliedSequence = 0;
    appliedSinceAttach = false;
}

void DigitalHumanRigState::Reset() {
    // Only playback progress is cleared; descriptor, clip, mode and attached subject stay, so
    // ticking can go on at once.
    time = 0.0f;
    tickCount = 0;
    lastAppliedSequence = 0;
    appliedFrames = 0;
    appliedSinceAttach = false;
    controls.clear();
}

void DigitalHumanRigState::Tick(float dt) {
    // Counted in every mode, even with no new frame, because the upload pass detects a tick by
    // this number.
    ++tickCount;
    switch (mode) {
        case DigitalHumanRigMode::Clip:
            time += dt;
            if (hasClip) clip.Evaluate(time, controls);
            break;
        case DigitalHumanRigMode::LiveCapture: {
            const LiveCaptureSubject* s = liveCaptureSubject;
            // After the first applied frame, newer in serial order: a source that wrapped
            // past 2^32 - 1 keeps driving the face.
            const bool newer = s && s->hasFrame &&
                               (appliedSinceAttach ? LiveCaptureSequenceIsNewer(s->lastSequence, lastAppliedSequence)
                                                   : s->lastSequence > lastAppliedSequence);
            // Without a newer frame the controls are not touched, so the face holds its last
            // applied weights.
            if (newer) {
                const uint32_t sequence = s->lastSequence;
                (void)s->ApplyTo(controls);
                ++appliedFrames;
                lastAppliedSequence = sequence;
                appliedSinceAttach = true;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace zorv::anim
