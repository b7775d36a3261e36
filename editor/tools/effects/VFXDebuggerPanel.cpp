/*
 * Lists the particle systems that are playing and lets the user pause, reset or select them, from
 * a window and from console commands. Both take their list from Rows, which joins the manager's
 * instance slots with the entities whose components play in them. Pausing goes through TogglePause
 * on both sides, so the component and the runtime stay in step. Nothing is cached between calls
 * except the filter text; owners and rows are collected anew. Everything needs a VFX manager, so
 * the window and the commands check for one first.
 */
#include "editor/tools/effects/VFXDebuggerPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneEditing.h"
#include "effects/VFXManager.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// The entity that plays a slot, with its label held as a copy, so it can be shown after the walk
// over the world has ended.
struct Owner {
    EntityID entity;
    std::string label;
};

// Live entities by the instance slot their VFX component plays in; a later one wins.
std::unordered_map<uint32_t, Owner> Owners(core::World* world) {
    std::unordered_map<uint32_t, Owner> owners;
    // Without a world there are no owners, and Rows then labels every system as spawned by code.
    if (!world) return owners;
    core::World& w = *world;
    w.Each<VFXComponent>([&](EntityID e, VFXComponent& c) {
        // A component without an instance is playing in no slot; leaving it in would put an entry
        // under kNoHandle32.
        if (c.instance == kNoHandle32 || !w.IsAlive(e)) return;
        std::string label = w.HasComponent<NameComponent>(e) ? std::string(core::TextOf(w.GetComponent<NameComponent>(e).name))
                                                              : "Entity " + std::to_string(e.index);
        owners[c.instance] = {e, std::move(label)};
    });
    return owners;
}

// An empty path is taken to mean that the system was registered from code and has no file to name.
std::string AssetText(const rhi::VFXManager& manager, uint32_t slot) {
    const std::string path = manager.GetSystemPath(manager.GetInstanceSystem(slot));
    return path.empty() ? "(registered by code)" : path;
}

// The index comes from the runtime's emitter states, so it is checked against the asset's own
// list. A missing asset, an index past the end or an empty name all give a numbered name such as
// "Emitter 2".
std::string EmitterName(const rhi::VFXSystemAsset* asset, size_t k) {
    if (asset && k < asset->emitters.size() && !asset->emitters[k].name.empty()) return asset->emitters[k].name;
    return "Emitter " + std::to_string(k);
}

}  // namespace

void VFXDebuggerPanel::SetFilter(const std::string& text) {
    m_filter.fill('\0');
    // At most size - 1 bytes are copied into the cleared array, so a longer text is cut and the
    // last byte stays zero.
    std::memcpy(m_filter.data(), text.data(), std::min(text.size(), m_filter.size() - 1));
}

// A row carries its slot number, not its place in the list: with systems in slots 0 and 2, the
// second row has slot 2. The other methods need that number to reach the runtime.
std::vector<VFXDebuggerRow> VFXDebuggerPanel::Rows(core::World* world, const rhi::VFXManager& manager) const {
    const std::unordered_map<uint32_t, Owner> owners = Owners(world);
    const std::string filter(m_filter.data(), strnlen(m_filter.data(), m_filter.size()));
    std::vector<VFXDebuggerRow> rows;
    const auto& slots = manager.Instances();
    for (uint32_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].alive || !slots[i].runtime) continue;
        const auto owner = owners.find(i);
        // The filter runs over the whole label, so it can match the entity's name or the asset's
        // path, with case respected.
        const std::string label = (owner == owners.end() ? std::string("(spawned by code)") : owner->second.label) + " - " +
                                  AssetText(manager, i);
        if (!filter.empty() && label.find(filter) == std::string::npos) continue;
        rows.push_back({i, label, slots[i].runtime->GetAliveCount(), slots[i].runtime->paused, owner != owners.end()});
    }
    return rows;
}

// Returns false when nothing plays in the slot. A system without an owner can be paused too; then
// only the runtime changes.
bool VFXDebuggerPanel::TogglePause(core::World* world, rhi::VFXManager& manager, uint32_t slot) {
    rhi::VFXSystemRuntime* runtime = manager.GetRuntime(slot);
    if (!runtime) return false;
    const std::unordered_map<uint32_t, Owner> owners = Owners(world);
    // The component takes the old paused value before the runtime flips, which makes active the
    // opposite of the new one. A running system has paused false, so active becomes false and
    // paused then becomes true. Swapping the two steps would leave a paused system marked active.
    // World is used only if an owner was found, and Owners finds none in a null world.
    if (const auto owner = owners.find(slot); owner != owners.end() && world->HasComponent<VFXComponent>(owner->second.entity))
        world->GetComponent<VFXComponent>(owner->second.entity).active = runtime->paused;
    runtime->paused = !runtime->paused;
    return true;
}

void VFXDebuggerPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    rhi::VFXManager* manager = context.Engine().effects ? context.Engine().effects->VfxManager() : nullptr;
    if (!manager) {
        gui.TextDisabled("No VFX manager (the renderer is not running).");
        return;
    }
    core::World* world = context.World();
    uint32_t used = 0, particles = 0;
    // The totals are counted straight from the slots and not from Rows, so the filter does not
    // change them.
    for (const rhi::VFXManager::InstanceSlot& slot : manager->Instances()) {
        if (!slot.alive || !slot.runtime) continue;
        ++used;
        particles += slot.runtime->GetAliveCount();
    }
    gui.Text(std::to_string(used) + " systems, " + std::to_string(particles) + " particles");
    const float s = gui.uiScale * gui.dpiScale;
    gui.SameLineAtOrAfter(220.0f * s);
    gui.SetNextItemWidth(180.0f * s);
    (void)gui.InputTextWithHint("##NDFilter", "Filter...", m_filter.data(), static_cast<uint32_t>(m_filter.size()));
    gui.Separator();
    // Tests the unfiltered count, so this hint does not appear when systems are playing but the
    // filter hides them.
    if (used == 0) {
        gui.TextDisabled("No particle systems are playing.");
        gui.TextWrapped(
            "Systems appear here while they run: entities with a VFX component (place a .zorvvfx from the Content Browser) "
            "and systems game code spawns.");
        return;
    }
    const std::unordered_map<uint32_t, Owner> owners = Owners(world);
    char text[320];
    // The rows are a snapshot, so a click on Pause does not alter the text of the row being drawn;
    // it shows the new state when the panel is next drawn.
    for (const VFXDebuggerRow& row : Rows(world, *manager)) {
        const uint32_t i = row.slot;
        std::snprintf(text, sizeof(text), "%s   (%u alive%s##nd%u", row.label.c_str(), row.alive, row.paused ? ", paused)" : ")", i);
        if (!gui.CollapsingHeader(text)) continue;
        std::snprintf(text, sizeof(text), "%s##ndp%u", row.paused ? "Resume" : "Pause", i);
        if (gui.SizedButton(text, {80.0f, 22.0f})) (void)TogglePause(world, *manager, i);
        gui.SameLine();
        std::snprintf(text, sizeof(text), "Reset##ndr%u", i);
        rhi::VFXSystemRuntime* runtime = manager->GetRuntime(i);
        // The button is tested before the pointer so that it is drawn even when there is no
        // runtime to reset.
        if (gui.SizedButton(text, {70.0f, 22.0f}) && runtime) runtime->Reset();
        // Systems spawned by code have no entity to select, so they get no Select button.
        if (const auto owner = owners.find(i); owner != owners.end()) {
            gui.SameLine();
            std::snprintf(text, sizeof(text), "Select##nds%u", i);
            if (gui.SizedButton(text, {70.0f, 22.0f})) context.Editing().selection.Select(owner->second.entity);
        }
        const glm::vec3 p = manager->GetInstancePosition(i);
        char position[96];
        std::snprintf(position, sizeof(position), "Position (%.1f, %.1f, %.1f)", static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        gui.TextDisabled(position);
        const rhi::VFXSystemAsset* asset = manager->GetSystem(manager->GetInstanceSystem(i));
        // A missing runtime counts as zero emitters, which keeps the loop below from reading
        // through a null pointer.
        const size_t emitters = runtime ? runtime->emitterStates.size() : 0;
        for (size_t k = 0; k < emitters; ++k)
            gui.Text("  " + EmitterName(asset, k) + ": " + std::to_string(runtime->GetEmitterAliveCount(static_cast<uint32_t>(k))) +
                     " alive");
    }
}

std::vector<EditorConsoleCommand> VFXDebuggerPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Looked up afresh on each call, so the commands never hold on to a manager pointer between
    // calls.
    const auto manager = [](const Call& call) {
        return call.context.Engine().effects ? call.context.Engine().effects->VfxManager() : nullptr;
    };
    // A word that acts on the system playing in the slot its one word names.
    using SlotRun = std::function<std::string(const Call&, rhi::VFXManager&, uint32_t, rhi::VFXSystemRuntime&)>;
    // Wraps a slot command with the checks they have in common: one number, then a live runtime.
    // The inner function can therefore take the manager and the runtime by reference.
    const auto onSlot = [manager](SlotRun run) {
        return [manager, run = std::move(run)](const Call& call) -> std::string {
            float n = -1.0f;
            // The start value of -1 lies outside the accepted range. The upper limit of 1e9 fits
            // in uint32_t, and a fraction is dropped by the cast, so "2.7" names slot 2.
            if (call.args.size() != 2 || !ParseConsoleFloat(call.args[1], n) || n < 0.0f || n > 1.0e9f) return call.usage;
            const uint32_t slot = static_cast<uint32_t>(n);
            // The manager is used here without a null check; this relies on the guard below having
            // answered first.
            rhi::VFXSystemRuntime* runtime = manager(call)->GetRuntime(slot);
            if (!runtime) return "editor.vfxdebug: no system plays in slot " + call.args[1];
            return run(call, *manager(call), slot, *runtime);
        };
    };
    AssetEditorVerbTable table;
    table.command = "editor.vfxdebug";
    // An empty reply lets the call go on. The bare command passes even without a manager, since no
    // verb that needs one has been named.
    table.guard = [manager](const Call& call) {
        return call.args.empty() || manager(call) ? std::string()
                                                  : std::string("editor.vfxdebug: no VFX manager (the renderer is not running)");
    };
    table.verbs = {
        {"list", "",
         [this, manager](const Call& call) -> std::string {
             std::string out;
             // Uses the same filter as the window, so the reply "no systems listed" can mean that
             // none are playing or that all are hidden. Two entries read like "0: Fire - a.zorvvfx
             // (12 alive) | 2: ...".
             for (const VFXDebuggerRow& row : Rows(call.context.World(), *manager(call)))
                 out += (out.empty() ? "" : " | ") + std::to_string(row.slot) + ": " + row.label + " (" +
                        std::to_string(row.alive) + " alive" + (row.paused ? ", paused)" : ")");
             return out.empty() ? "no systems listed" : out;
         }},
        {"filter", "[text]",
         [this](const Call& call) -> std::string {
             // Writes the window's own filter field, so the text also appears there; a call
             // without text clears it.
             SetFilter(call.Rest());
             return "filter '" + call.Rest() + "'";
         }},
        {"pause", "<slot>",
         onSlot([this](const Call& call, rhi::VFXManager& vfx, uint32_t slot, rhi::VFXSystemRuntime& runtime) {
             (void)TogglePause(call.context.World(), vfx, slot);
             // The runtime reference is the object TogglePause has just flipped, so paused already
             // holds the new state.
             return runtime.paused ? "paused " + call.args[1] : "resumed " + call.args[1];
         })},
        {"reset", "<slot>",
         onSlot([](const Call& call, rhi::VFXManager&, uint32_t, rhi::VFXSystemRuntime& runtime) {
             runtime.Reset();
             return "reset " + call.args[1];
         })},
        {"select", "<slot>",
         onSlot([this](const Call& call, rhi::VFXManager&, uint32_t slot, rhi::VFXSystemRuntime&) -> std::string {
             for (const auto& [instance, owner] : Owners(call.context.World())) {
                 if (instance != slot) continue;
                 // Selects the entity through the same editing selection as the window's button.
                 // The reply gives the entity's label without the asset path.
                 call.context.Editing().selection.Select(owner.entity);
                 return "selected " + owner.label;
             }
             return "editor.vfxdebug: slot " + call.args[1] + " has no owner";
         })},
    };
    return {WindowVerbCommand(std::move(table), "The Particle Debugger's list and buttons")};
}

}  // namespace zorv::editor
