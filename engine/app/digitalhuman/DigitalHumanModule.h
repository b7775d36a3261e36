#pragma once
// The character rigs in the engine program: the "r.mh.*" console commands,
// DigitalHumans placed in the world ("r.mh.place"), live-capture frames fed
// by hand ("r.mh.live"), their tick each fixed step and, each rendered frame,
// their face points handed to the renderer's storage (the frame view then
// carries the faces to draw).

#include <memory>
#include <string>
#include <unordered_map>

#include "anim/LiveCapture.h"
#include "app/engine/EngineModule.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {
class Renderer;
}

namespace zorv::app {

class DigitalHumanModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    // Ticks every DigitalHuman an entity of the world names.
    void FixedStep(Engine& engine, double step) override;
    void Stop(Engine& engine) override;

private:
    // Decodes a frame, pushes it into its subject and drives the rig of key by that subject.
    std::string FeedLiveCapture(const std::string& key, const std::string& frameText);
    // No registered rig keeps pointing at a subject of this module.
    void DetachSubjects();
    // The points of every rig ticked since its last upload.
    void FeedRenderer(core::World& world, rhi::Renderer& renderer);

    // Subjects by name; a rig keeps a pointer, so each stays where it was made.
    std::unordered_map<std::string, std::unique_ptr<anim::LiveCaptureSubject>> m_subjects;
    bool m_started = false;
};

}  // namespace zorv::app
