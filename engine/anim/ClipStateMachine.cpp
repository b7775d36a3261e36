/*
 * Plays one named state's clip at a time and fades linearly to another when a transition's
 * conditions hold. Update moves the clocks and picks transitions; Evaluate is const and turns the
 * stored times into a pose. Both do nothing until SetState names a state that is in the map.
 */
#include "anim/ClipStateMachine.h"

#include <algorithm>
#include <cmath>

#include "core/ThreadScratch.h"

namespace zorv::anim {

namespace {
// A looping clip of 0.5 s that reaches 0.75 goes on at 0.25, so the overshoot is kept. Without
// looping, a clip or a positive duration, the time just keeps counting.
void Advance(const ClipState& s, float dt, float& time) {
    time += dt * s.speed;
    if (!s.loop || !s.clip || !(s.clip->duration > 0.0f)) return;
    const float d = s.clip->duration;
    // Many periods at once (a tiny duration or a long stall) wrap in one step instead of a long loop.
    if (time >= 64.0f * d) time = std::fmod(time, d);
    while (time >= d) time -= d;
}
}  // namespace

float GetAnimParam(const AnimParams& params, const std::string& name) {
    auto it = params.find(name);
    return it == params.end() ? 0.0f : it->second;
}

bool ClipCondition::Test(const AnimParams& params) const {
    const float v = GetAnimParam(params, param);
    switch (comparison) {
        case 0: return v > value;
        case 1: return v < value;
        case 2: return v == value;
        default: return false;
    }
}

// Reusing a name resets that state to defaults, dropping its speed, loop flag and transitions. The
// reference survives later additions because unordered_map does not move its elements.
ClipState& ClipStateMachine::AddState(const std::string& name, const AnimClip* clip) {
    ClipState& s = m_states[name];
    s = ClipState{};
    s.name = name;
    s.clip = clip;
    return s;
}

ClipState& ClipStateMachine::GetState(const std::string& name) {
    auto it = m_states.find(name);
    if (it != m_states.end()) return it->second;
    return AddState(name, nullptr);
}

const ClipState* ClipStateMachine::FindState(const std::string& name) const {
    auto it = m_states.find(name);
    return it == m_states.end() ? nullptr : &it->second;
}

void ClipStateMachine::SetState(const std::string& name) {
    m_current = name;
    m_currentTime = 0.0f;
    m_crossfading = false;
}

void ClipStateMachine::Update(float dt, const AnimParams& params) {
    const ClipState* cur = m_current.empty() ? nullptr : FindState(m_current);
    if (!cur) return;
    if (m_crossfading) {
        m_crossfadeElapsed += dt;
        Advance(*cur, dt, m_currentTime);
        if (const ClipState* next = FindState(m_next)) Advance(*next, dt, m_nextTime);
        if (m_crossfadeElapsed >= m_crossfadeDuration) {
            m_current = m_next;
            m_currentTime = m_nextTime;
            m_next.clear();
            m_crossfading = false;
        }
        // Transitions are not tested during a fade, nor on the tick that completes it.
        return;
    }
    Advance(*cur, dt, m_currentTime);
    for (const ClipTransition& t : cur->transitions) {
        bool all = true;
        // With no conditions `all` stays true; the first passing transition in list order wins.
        for (const ClipCondition& c : t.conditions) all = all && c.Test(params);
        if (!all) continue;
        m_next = t.target;
        m_nextTime = 0.0f;
        m_crossfadeDuration = t.crossfade;
        m_crossfadeElapsed = 0.0f;
        m_crossfading = true;
        break;
    }
}

void ClipStateMachine::Evaluate(Pose& pose) const {
    const ClipState* cur = m_current.empty() ? nullptr : FindState(m_current);
    if (!cur) return;
    if (!m_crossfading) {
        if (cur->clip) SampleClipPose(*cur->clip, m_currentTime, pose);
        return;
    }
    struct Scratch {
        Pose a, b;
    };
    auto& [a, b] = core::ThreadScratch<Scratch>();
    // Both buffers restart from the caller's pose, so a state without a clip contributes that pose
    // unchanged.
    a = pose;
    if (cur->clip) SampleClipPose(*cur->clip, m_currentTime, a);
    b = pose;
    const ClipState* next = FindState(m_next);
    if (next && next->clip) SampleClipPose(*next->clip, m_nextTime, b);
    // 0.05 s into a 0.2 s fade gives 0.25; a zero duration gives 1, showing the target at once.
    const float w = m_crossfadeDuration > 0.0f ? std::clamp(m_crossfadeElapsed / m_crossfadeDuration, 0.0f, 1.0f) : 1.0f;
    pose = a;
    BlendPoses(pose, b, w);
}

}  // namespace zorv::anim
