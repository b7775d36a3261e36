/*
 * Draws the editable fields of an entity's audio source straight into the component, so each edit
 * takes effect without an apply step. The clip path is the one field whose change also resets
 * other state.
 */
#include "editor/panels/details/inspectors/AudioInspector.h"

#include "editor/panels/details/inspectors/AssetPathField.h"
#include "editor/panels/details/inspectors/InspectedComponent.h"
#include "ui/Gui.h"
#include "world/Components.h"

namespace zorv::editor {

void DrawAudioSourceInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    // The pointer is looked up again on each call and not kept, and null ends the section before
    // any widget is drawn.
    AudioSourceComponent* audio = InspectedComponent<AudioSourceComponent>(world, entity);
    if (!audio) return;
    // Handle 0 is a source never started, so the new clip plays as on a new component.
    if (EditAssetPath(gui, "Clip", "Assets/Audio/sound.wav", audio->clip, sizeof(audio->clip))) audio->soundHandle = 0;
    (void)gui.SliderFloat("Volume", &audio->volume, 0.0f, 2.0f);
    (void)gui.SliderFloat("Pitch", &audio->pitch, 0.1f, 4.0f);
    (void)gui.DragFloat("Min Distance", &audio->minDistance, 0.1f, 0.0f, 1000.0f);
    (void)gui.DragFloat("Max Distance", &audio->maxDistance, 1.0f, 0.0f, 10000.0f);
    (void)gui.Checkbox("Looping", &audio->looping);
    (void)gui.Checkbox("Spatialized", &audio->spatialized);
    (void)gui.Checkbox("Play on Add", &audio->playOnAdd);
}

}  // namespace zorv::editor
