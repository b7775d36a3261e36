#pragma once
// A rigged model's clips offered in the Details panel: choosing one gives the
// entity the component that plays an animation blueprint, with a blueprint
// beside the model that loops that clip, so a dropped character moves in play.

#include <string>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The clips of the rigged model at `modelPath`, by name; empty for a model
// without a skeleton or clips. The model is read once per path, and only when
// `readIfUnknown`: else the list stays empty until the level has read the model.
const std::vector<std::string>& RiggedModelClips(const std::string& modelPath, bool readIfUnknown = true);
// The entity's Anim Blueprint plays `clip` of its Mesh Asset's model, through
// "<model>_<clip>.zorvanimbp" beside the model: written when it is not there,
// used as it is when it is. False with the cause in `why`.
bool AnimateWithClip(core::World& world, EntityID entity, const std::string& clip, std::string& blueprint, std::string& why);
// The clips as choices under an inspector: one click animates the entity with that clip.
void DrawModelClipChoices(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
