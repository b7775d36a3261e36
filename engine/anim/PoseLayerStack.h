#pragma once
// Masked pose layers: extra poses blended over a base pose on selected bones only.

#include <cstdint>
#include <string>
#include <vector>

#include "anim/Pose.h"

namespace zorv::anim {

struct BoneMask {
    uint64_t bits[4] = {};
    void Set(uint32_t bit, bool on);
    void SetRange(uint32_t first, uint32_t last, bool on);
    void SetAll(bool on);
    bool Test(uint32_t bit) const { return bit < 256 && (bits[bit >> 6] >> (bit & 63) & 1u); }
    uint32_t Count() const;
};

struct PoseLayer {
    std::string name;
    const Pose* pose = nullptr;
    BoneMask mask;
    float weight = 1.0f;
    bool enabled = true;
};

class PoseLayerStack {
public:
    uint32_t AddLayer(PoseLayer layer);
    void RemoveLayer(uint32_t index);
    // output = base with each enabled layer blended in on its masked bones, in order.
    void Apply(const Pose& base, Pose& output) const;
    std::vector<PoseLayer>& Layers() { return m_layers; }

private:
    std::vector<PoseLayer> m_layers;
};

}  // namespace zorv::anim
