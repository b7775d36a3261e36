#pragma once
// The property widgets the VFX module, emitter and system editors share: a
// module's kind, a module's parameters by kind and an emitter's renderer.
// Each writes a change straight into the record and then calls onChanged.

#include <functional>

namespace zorv::rhi {
struct VFXModule;
struct VFXEmitterDef;
}  // namespace zorv::rhi

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

using VFXChanged = std::function<void()>;

// The "Type" combo over the 23 module kinds.
void DrawVFXModuleTypeCombo(ui::Gui& gui, rhi::VFXModule& module, const VFXChanged& onChanged);
// The parameter slots under the module kind's meaning; nothing for an unknown kind.
void DrawVFXModuleProperties(ui::Gui& gui, rhi::VFXModule& module, const VFXChanged& onChanged);
// Name, "Max particles" (kept within 1 and a pool's ceiling), spawn rate,
// burst and lifetime of one emitter; `onMaxParticles` follows a particle count edit.
void DrawVFXEmitterSettings(ui::Gui& gui, rhi::VFXEmitterDef& emitter, const VFXChanged& onChanged,
                            const VFXChanged& onMaxParticles);
// The "Renderer" combo and the fields of the chosen renderer kind.
void DrawVFXRendererProperties(ui::Gui& gui, rhi::VFXEmitterDef& emitter, const VFXChanged& onChanged);

}  // namespace zorv::editor
