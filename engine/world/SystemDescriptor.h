#pragma once
// A named simulation step; the World runs systems in ascending (phase, priority).

#include <cstdint>
#include <functional>
#include <string>

namespace zorv::core {

class World;

struct SystemDescriptor {
    std::string name;
    uint8_t phase = 1;
    int32_t priority = 0;
    std::function<void(World&, double)> update;
};

}  // namespace zorv::core
