/*
 * Blends extra poses over a base pose, with a 256-bit mask per layer choosing the bones it
 * touches. Layers run in list order, and each one blends over the result the earlier ones left.
 */
#include "anim/PoseLayerStack.h"

#include <algorithm>
#include <bit>

namespace zorv::anim {

void BoneMask::Set(uint32_t bit, bool on) {
    if (bit >= 256) return;
    // Bit 70 goes to word 1 (70 >> 6) at position 6 (70 & 63).
    const uint64_t m = uint64_t{1} << (bit & 63);
    if (on) bits[bit >> 6] |= m;
    else bits[bit >> 6] &= ~m;
}

void BoneMask::SetRange(uint32_t first, uint32_t last, bool on) {
    for (uint32_t i = first; i <= std::min(last, 255u); ++i) Set(i, on);
}

void BoneMask::SetAll(bool on) {
    for (uint64_t& b : bits) b = on ? ~uint64_t{0} : 0;
}

uint32_t BoneMask::Count() const {
    uint32_t n = 0;
    for (uint64_t b : bits) n += static_cast<uint32_t>(std::popcount(b));
    return n;
}

uint32_t PoseLayerStack::AddLayer(PoseLayer layer) {
    m_layers.push_back(std::move(layer));
    return static_cast<uint32_t>(m_layers.size() - 1);
}

void PoseLayerStack::RemoveLayer(uint32_t index) {
    // Later layers move down one place, so indices AddLayer returned for them no longer match.
    if (index < m_layers.size()) m_layers.erase(m_layers.begin() + index);
}

void PoseLayerStack::Apply(const Pose& base, Pose& output) const {
    output = base;
    for (const PoseLayer& l : m_layers) {
        if (!l.enabled || !l.pose) continue;
        const float w = std::clamp(l.weight, 0.0f, 1.0f);
        if (w <= 0.0f) continue;
        // Bones past the shorter pose keep what the base and earlier layers gave them.
        const uint32_t n = std::min({l.pose->count, base.count, rhi::kMaxBones});
        for (uint32_t i = 0; i < n; ++i)
            if (l.mask.Test(i)) output.bones[i] = BlendTransform(output.bones[i], l.pose->bones[i], w);
    }
}

}  // namespace zorv::anim
