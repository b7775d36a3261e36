/*
 * Hands one registry to each domain's registration function in turn, so a new subsystem needs a
 * call here and its header above. Nothing is kept between the calls and no result is checked. The
 * calls are not freely interchangeable, because entries that share a menu take their order from
 * them.
 */
#include "editor/EditorSubsystems.h"

#include "editor/content/ContentTools.h"
#include "editor/panels/ai/AiRegistration.h"
#include "editor/panels/console/ConsoleRegistration.h"
#include "editor/panels/content/ContentRegistration.h"
#include "editor/panels/debug/DebugRegistration.h"
#include "editor/panels/details/DetailsRegistration.h"
#include "editor/project/ProjectTools.h"
#include "editor/shell/windows/ShellTools.h"
#include "editor/tools/animation/AnimationRegistration.h"
#include "editor/tools/audio/AudioRegistration.h"
#include "editor/tools/effects/EffectsRegistration.h"
#include "editor/tools/sequencer/SequencerRegistration.h"
#include "editor/tools/ui/UiRegistration.h"
#include "editor/world/WorldTools.h"

namespace zorv::editor {

void RegisterEditorSubsystems(EditorRegistry& registry) {
    RegisterShellTools(registry);
    RegisterDetailsPanel(registry);
    RegisterConsolePanels(registry);
    RegisterDebugPanels(registry);
    RegisterContentPanels(registry);
    RegisterBehaviorTreeEditor(registry);
    RegisterProjectTools(registry);
    RegisterContentTools(registry);
    RegisterWorldTools(registry);
    // The UI tools come first so the Visual Editors menu keeps its order: widget, anim, audio, VFX.
    RegisterUiEditors(registry);
    // Swapping any two of these three calls would swap their entries in that menu too.
    RegisterAnimationEditors(registry);
    RegisterAudioEditors(registry);
    RegisterEffectsEditors(registry);
    RegisterSequencerEditor(registry);
}

}  // namespace zorv::editor
