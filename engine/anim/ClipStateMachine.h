#pragma once
// A clip state machine for code-driven characters: named states playing one
// clip each, transitions guarded by float parameters, linear crossfades.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "anim/Pose.h"

namespace zorv::anim {

using AnimParams = std::unordered_map<std::string, float>;

float GetAnimParam(const AnimParams& params, const std::string& name);

struct ClipCondition {
    std::string param;
    uint8_t comparison = 0;  // 0 greater, 1 less, 2 equal
    float value = 0.0f;
    bool Test(const AnimParams& params) const;
};

struct ClipTransition {
    std::string target;
    float crossfade = 0.2f;
    std::vector<ClipCondition> conditions;
};

struct ClipState {
    std::string name;
    const AnimClip* clip = nullptr;
    float speed = 1.0f;
    bool loop = true;
    std::vector<ClipTransition> transitions;
};

class ClipStateMachine {
public:
    ClipState& AddState(const std::string& name, const AnimClip* clip);
    ClipState& GetState(const std::string& name);
    const ClipState* FindState(const std::string& name) const;
    void SetState(const std::string& name);
    void Update(float dt, const AnimParams& params);
    // Samples into a pose the caller set up (normally the bind pose).
    void Evaluate(Pose& pose) const;

    const std::string& CurrentState() const { return m_current; }
    bool Crossfading() const { return m_crossfading; }
    float CurrentTime() const { return m_currentTime; }

private:
    std::unordered_map<std::string, ClipState> m_states;
    std::string m_current, m_next;
    float m_currentTime = 0.0f, m_nextTime = 0.0f, m_crossfadeDuration = 0.0f, m_crossfadeElapsed = 0.0f;
    bool m_crossfading = false;
};

}  // namespace zorv::anim
