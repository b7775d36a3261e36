/*
 * Draws the Details sections for four components that refer to asset files, editing their fields
 * in place. Each function fetches its component through InspectedComponent and draws nothing if it
 * gets null, then shows path fields, checkboxes and a grey hint on when the asset runs. The
 * functions share no state and can be called in any order.
 */
#include "editor/panels/details/inspectors/AssetInspectors.h"

#include "editor/panels/details/inspectors/AssetPathField.h"
#include "editor/panels/details/inspectors/InspectedComponent.h"
#include "editor/panels/details/inspectors/ModelClipBlueprint.h"
#include "ui/Gui.h"
#include "world/Components.h"

namespace zorv::editor {

void DrawAnimBlueprintInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    AnimBlueprintComponent* bp = InspectedComponent<AnimBlueprintComponent>(world, entity);
    if (!bp) return;
    // The flag records a failure to animate; cleared, the new file is tried.
    if (EditAssetPath(gui, "Anim Blueprint", "Assets/Characters/hero.zorvanimbp", bp->path, sizeof(bp->path)))
        bp->resolved = false;
    // The hint is chosen after the path edit above, so a newly entered file drops the failure text
    // in the same frame. A missing mesh is reported ahead of a failure.
    if (!world.HasComponent<MeshAssetComponent>(entity))
        gui.TextDisabled("Needs a Mesh Asset with a rigged model.");
    else if (bp->resolved)
        gui.TextDisabled("Not animating: the model has no skeleton or the file did not load (see the log).");
    else
        gui.TextDisabled("Plays while the game runs; Lua sets params (zorv.setAnimFloat).");
    // Drawn whichever hint was shown, even without a mesh component.
    DrawModelClipChoices(world, entity, gui);
}

void DrawSequenceInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    SequenceComponent* seq = InspectedComponent<SequenceComponent>(world, entity);
    if (!seq) return;
    // sizeof gives the field its capacity, which works only while path is an array inside the
    // component; for a pointer it would give the pointer's size.
    AssetPathField(gui, "Sequence", "Assets/Cinematics/intro.zorvseq", seq->path, sizeof(seq->path));
    (void)gui.Checkbox("Play on start", &seq->autoPlay);
    (void)gui.Checkbox("Loop##seq", &seq->loop);
    if (!seq->autoPlay) gui.TextDisabled("Start it from Lua: zorv.playSequence(path)");
}

void DrawAIControllerInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    AIControllerComponent* ai = InspectedComponent<AIControllerComponent>(world, entity);
    if (!ai) return;
    AssetPathField(gui, "Behavior Tree", "Assets/AI/guard.zorvbt", ai->behaviorTree, sizeof(ai->behaviorTree));
    AssetPathField(gui, "Blackboard", "Assets/AI/guard.zorvbb", ai->blackboard, sizeof(ai->blackboard));
    (void)gui.Checkbox("Active##ai", &ai->active);
    gui.TextDisabled("Runs while the game runs (Play mode, games, the server).");
}

void DrawBlueprintInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    BlueprintComponent* bp = InspectedComponent<BlueprintComponent>(world, entity);
    if (!bp) return;
    AssetPathField(gui, "Blueprint", "Assets/Blueprints/door.zorvbp", bp->path, sizeof(bp->path));
    (void)gui.Checkbox("Enabled##bp", &bp->enabled);
    // The hover test refers to the item drawn last, so it must directly follow the checkbox.
    if (gui.IsItemHovered()) gui.SetTooltip("A visual script; runs in Play mode and in the game");
}

}  // namespace zorv::editor
