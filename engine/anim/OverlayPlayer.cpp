#include "anim/OverlayPlayer.h"

#include <algorithm>

namespace zorv::anim {

const OverlaySection* OverlayAsset::FindSection(const std::string& name) const {
    const int32_t i = FindSectionIndex(name);
    return i < 0 ? nullptr : &sections[static_cast<size_t>(i)];
}

int32_t OverlayAsset::FindSectionIndex(const std::string& name) const {
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

bool OverlayPlayer::Play(const OverlayAsset* asset, float startTime) {
    if (!asset || !asset->clip) return false;
    m_asset = asset;
    m_time = asset->sections.empty() ? startTime : asset->sections.front().start;
    m_weight = 0.0f;
    m_section = 0;
    m_active = true;
    m_blendingIn = true;
    m_blendingOut = false;
    return true;
}

void OverlayPlayer::Stop() {
    if (!m_active) return;
    m_blendingIn = false;
    m_blendingOut = true;
}

void OverlayPlayer::Clear() {
    m_asset = nullptr;
    m_time = m_weight = 0.0f;
    m_section = 0;
    m_active = m_blendingIn = m_blendingOut = false;
}

void OverlayPlayer::Update(float dt) {
    if (!m_active || !m_asset) return;
    if (m_blendingIn) {
        m_weight = std::min(1.0f, m_weight + dt * (m_asset->blendIn > 0.0f ? 1.0f / m_asset->blendIn : 100.0f));
        if (m_weight >= 1.0f) m_blendingIn = false;
    }
    if (m_blendingOut) {
        m_weight = std::max(0.0f, m_weight - dt * (m_asset->blendOut > 0.0f ? 1.0f / m_asset->blendOut : 100.0f));
        if (m_weight <= 0.0f) {
            m_active = false;
            return;
        }
    }
    const float previous = m_time;
    m_time = previous + dt * m_asset->rate;
    FireNotifies(previous, m_time);
    if (!m_asset->sections.empty()) {
        if (m_section >= 0 && m_section < static_cast<int32_t>(m_asset->sections.size())) {
            const OverlaySection& s = m_asset->sections[static_cast<size_t>(m_section)];
            if (m_time >= s.end) {
                if (!s.next.empty()) JumpToSection(s.next);
                else Stop();
            }
        }
    } else if (m_time >= m_asset->clip->duration) {
        if (m_asset->loop) m_time -= m_asset->clip->duration;
        else Stop();
    }
}

void OverlayPlayer::FireNotifies(float from, float to) {
    if (!onNotify || !m_asset || from >= to) return;
    for (const OverlayNotify& n : m_asset->notifies)
        if (from < n.time && n.time <= to) onNotify(n);
}

void OverlayPlayer::JumpToSection(const std::string& name) {
    if (!m_asset) return;
    const int32_t i = m_asset->FindSectionIndex(name);
    if (i < 0) return;
    m_section = i;
    m_time = m_asset->sections[static_cast<size_t>(i)].start;
}

void OverlayPlayer::SampleInto(Pose& pose) const {
    if (m_active && m_asset && m_asset->clip) SampleClipPose(*m_asset->clip, m_time, pose);
}

}  // namespace zorv::anim
