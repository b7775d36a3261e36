#pragma once
// A camera move asked for by a menu, a window or a command and carried out by
// the next frame's camera step; a newer request replaces one not yet done.

#include <cstdint>

#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv::editor {

enum class CameraRequestKind : uint8_t { FrameSelection = 0, FrameEntity = 1, FrameAll = 2, LookAt = 3 };

struct CameraRequest {
    CameraRequestKind kind = CameraRequestKind::FrameSelection;
    EntityID entity;
    glm::vec3 target{0.0f};
    bool pending = false;
};

// The camera's view presets; the fixed ones look straight along an axis.
enum class ViewPreset : uint8_t { Perspective = 0, Top = 1, Front = 2, Right = 3 };

}  // namespace zorv::editor
