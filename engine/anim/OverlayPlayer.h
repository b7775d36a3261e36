#pragma once
// One clip played over a blueprint's pose with blend-in, blend-out, chained
// sections and notifies.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "anim/Pose.h"

namespace zorv::anim {

struct OverlaySection {
    std::string name;
    float start = 0.0f;
    float end = 0.0f;
    std::string next;  // empty: the overlay ends after this section
};

struct OverlayNotify {
    std::string name;
    float time = 0.0f;
};

struct OverlayAsset {
    const AnimClip* clip = nullptr;
    float blendIn = 0.2f;
    float blendOut = 0.2f;
    float rate = 1.0f;
    bool loop = false;
    std::vector<OverlaySection> sections;
    std::vector<OverlayNotify> notifies;

    const OverlaySection* FindSection(const std::string& name) const;
    int32_t FindSectionIndex(const std::string& name) const;
};

class OverlayPlayer {
public:
    bool Play(const OverlayAsset* asset, float startTime);
    // Starts the blend-out; the player stays active until its weight reaches 0.
    void Stop();
    void Update(float dt);
    void SampleInto(Pose& pose) const;
    void JumpToSection(const std::string& name);
    // Calls the callback for each notify with from < time <= to.
    void FireNotifies(float from, float to);
    // Back to idle, as a reset instance starts.
    void Clear();

    float GetWeight() const { return m_weight; }
    bool IsActive() const { return m_active; }
    int32_t GetSectionIndex() const { return m_section; }
    float GetTime() const { return m_time; }

    std::function<void(const OverlayNotify&)> onNotify;

private:
    const OverlayAsset* m_asset = nullptr;
    float m_time = 0.0f;
    float m_weight = 0.0f;
    int32_t m_section = 0;
    bool m_active = false;
    bool m_blendingIn = false;
    bool m_blendingOut = false;
};

}  // namespace zorv::anim
