#pragma once
// What the renderer's start and the open project set of the frame pacing: the
// mobile tier found for the device and the frame cap a project asks for.
// Published by the frame pacing module.

#include <cstdint>
#include <string_view>

namespace zorv::app {

class Engine;

class FrameCaps {
public:
    virtual ~FrameCaps() = default;

    // The effective cap; logs the change and hands it to the renderer.
    virtual void SetFrameCap(Engine& engine, double fps, std::string_view reason) = 0;
    virtual void SetUserFrameCap(double fps) = 0;
    virtual void SetLastThermalState(int32_t state) = 0;
    // -1 when the device has none.
    virtual int32_t GetMobileTier() const = 0;
    // A mobile tier also sets the frame cap to the tier's target.
    virtual void SetMobileTier(int32_t tier, double targetFps) = 0;
};

}  // namespace zorv::app
