#pragma once
// Details section of the audio source: its clip, level and pitch, distances
// and switches. A new clip drops the sound handle the old one was playing under.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

void DrawAudioSourceInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
