#pragma once
// What the render phase, the open project and the editor's readouts ask of
// world and texture streaming: its frame steps, the project's settings, and
// where it streams around. Published by the streaming module.

#include <glm/vec3.hpp>

namespace zorv::core {
class World;
}

namespace zorv::app {

struct WorldStreamingSettings;

class WorldStreaming {
public:
    virtual ~WorldStreaming() = default;

    // In a rendered frame, after the camera is chosen and before the scene is drawn.
    virtual void Tick(core::World& world, const glm::vec3& camera) = 0;
    // Turns the mips streamed since the last frame into GPU textures (after BeginFrame).
    virtual void UploadStreamedTextures() = 0;
    virtual void ApplySettings(core::World* world, const WorldStreamingSettings& settings) = 0;
    // The point the last Tick streamed around.
    virtual const glm::vec3& GetCamera() const = 0;
};

}  // namespace zorv::app
