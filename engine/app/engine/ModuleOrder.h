#pragma once
// The order the engine runs its modules in, said once, in the engine's own
// terms: the start-up sequence's steps, and each frame phase's steps as the
// frame loop takes them, each naming the module that does it. A module's own
// registration says only what it needs of other modules when it starts.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zorv::app {

// One step of the start-up sequence and the modules it starts, in order.
struct StartUpStep {
    std::string_view step;
    std::vector<std::string_view> modules;
};

// The start-up sequence's module steps in order; a program carries some of the modules.
const std::vector<StartUpStep>& StartUpSteps();
// Their modules one after another: the start-up order.
std::vector<std::string_view> StartUpOrder();

// The module steps of a frame, in the order the frame runs them.
enum class FramePhase : uint8_t {
    Network,    // EngineModule::NetworkPhase
    FixedStep,  // EngineModule::FixedStep, after the world's systems
    Frame,      // EngineModule::Frame: the per-frame updates
    FrameDone,  // EngineModule::FrameDone
    Render,     // EngineModule::Render
    EndFrame,   // EngineModule::EndFrame, after the frame is counted
};
inline constexpr uint8_t kFramePhaseCount = 6;

// One step of a phase: what the frame does there, and the module that does it.
struct FrameStep {
    std::string_view step;
    std::string_view module;
};

// The phase's steps in the frame's order. The other modules' steps of the
// phase, which do nothing there today, follow in start-up order.
const std::vector<FrameStep>& FrameSteps(FramePhase phase);

}  // namespace zorv::app
