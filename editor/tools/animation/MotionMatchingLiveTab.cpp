// MotionMatchingPanel: the "Live" tab over the characters running game code
// registered in the motion debug registry, and the live tuning it writes.

#include <cmath>

#include "anim/LocomotionAdjuster.h"
#include "anim/MotionDebugRegistry.h"
#include "anim/MotionMatchingController.h"
#include "anim/TraversalRuntime.h"
#include "editor/tools/animation/MotionMatchingPanel.h"
#include "editor/tools/animation/PanelText.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// Copies the registry's running characters into plain rows, draws the selected one and writes the
// tuning sliders back to its library and controller. CharacterRows runs while the snapshot is
// taken, so DrawLiveTab reads values from one moment and touches the registry again only when a
// character is picked or a slider moves. Selecting a character also switches on the recording of
// its cost breakdown, with m_watchedCharacter remembering where to switch it off. Weights and
// controller values travel as arrays whose order must agree in MakeRow, the sliders and the Apply
// methods.
constexpr ui::Color kCheaper{0.45f, 0.9f, 0.5f, 1.0f};
constexpr ui::Color kDearer{0.9f, 0.6f, 0.45f, 1.0f};

// Costs above 1e30 become -1 and smaller ones pass unchanged. Printed with "%.3f", a value such as
// FLT_MAX would otherwise fill the line with 39 digits.
float ShownCost(float cost) { return cost > 1e30f ? -1.0f : cost; }

// Flattens one registry entry into values. The library, controller, locomotion and traversal
// pointers are each optional; a null one leaves its fields at the row's defaults, and hasWarping
// and hasTraversal tell the drawing code which sections to show.
CharacterRow MakeRow(const anim::MotionDebugEntry& entry) {
    CharacterRow row;
    row.id = entry.id;
    row.name = entry.name;
    const anim::MotionDatabase* db = entry.library ? &entry.library->database : nullptr;
    if (const anim::MotionMatchingController* c = entry.controller) {
        const anim::MotionMatchingStats& st = c->stats;
        row.clipName = c->CurrentClipName();
        row.clipTime = c->currentTime;
        row.matchingEnabled = c->matchingEnabled;
        row.playingCost = ShownCost(st.currentCost);
        row.bestCost = ShownCost(st.bestCost);
        // Despite its name this is a count, the entries the last search evaluated; the tab prints
        // it as "costed N of M entries".
        row.lastSearchCost = static_cast<int32_t>(st.evaluated);
        row.searches = static_cast<int32_t>(st.searches);
        row.switches = static_cast<int32_t>(st.switches);
        row.inertialising = st.blending;
        // Both are required, so figures left in the stats from an earlier recording are not shown
        // once recording is off.
        row.breakdownValid = st.breakdownValid && c->recordBreakdown;
        row.playingGroupCosts = st.currentGroupCosts;
        row.bestGroupCosts = st.candidateGroupCosts;
        row.rate = c->playbackRate;
        // The order is interval, half-life, ignore around, cost ratio, as ApplyLiveController
        // reads it.
        row.controller = {c->searchInterval, c->transitionHalflife, c->ignoreAround, c->switchCostRatio};
        // The candidate is an index into the library's entries and may be negative or, with
        // another database, out of range. Without a usable one the best clip's name and time keep
        // their defaults.
        if (db && st.candidateEntry >= 0 && static_cast<size_t>(st.candidateEntry) < db->entries.size()) {
            const anim::MotionEntry& best = db->entries[static_cast<size_t>(st.candidateEntry)];
            row.bestTime = best.time;
            if (best.clip < db->clips.size() && db->clips[best.clip]) row.bestClipName = db->clips[best.clip]->name;
        }
    }
    if (db) {
        row.entryCount = static_cast<int32_t>(db->entries.size());
        row.weights = {db->weights.footPosition, db->weights.footVelocity, db->weights.hipVelocity, db->weights.trajectory,
                       db->weights.facing};
    }
    if (const anim::LocomotionAdjuster* w = entry.locomotion) {
        row.hasWarping = true;
        row.stride = w->outStride;
        row.turn = w->outAngle;
        row.pelvis = w->pelvisOffset;
        row.leftLock = w->legs[0].locked;
        row.rightLock = w->legs[1].locked;
    }
    if (const anim::TraversalState* t = entry.traversal) {
        row.hasTraversal = true;
        row.traversalActive = t->active;
        // Kind and height are copied only during a traversal, so an idle character does not show
        // its last obstacle.
        if (t->active) {
            row.traversalKind = anim::TraversalKindName(t->clip.kind);
            row.obstacleHeight = t->obstacle.height;
        }
    }
    return row;
}
}  // namespace

std::vector<CharacterRow> MotionMatchingPanel::CharacterRows() const {
    std::vector<CharacterRow> rows;
    for (const anim::MotionDebugEntry& entry : anim::MotionDebugRegistry::Instance().Entries()) rows.push_back(MakeRow(entry));
    return rows;
}

// Moves the breakdown recording from the watched character to the new one. The old flag is cleared
// before the new one is set; the other way round, selecting the same character again would end
// with recording off.
void MotionMatchingPanel::SelectCharacter(int32_t id) {
    const anim::MotionDebugRegistry& registry = anim::MotionDebugRegistry::Instance();
    if (const anim::MotionDebugEntry* old = registry.Find(m_watchedCharacter); old && old->controller) {
        old->controller->recordBreakdown = false;
    }
    m_selectedCharacter = id;
    // Stays 0 when the id is not registered, although the selection keeps that id.
    m_watchedCharacter = 0;
    if (const anim::MotionDebugEntry* entry = registry.Find(id)) {
        if (entry->controller) entry->controller->recordBreakdown = true;
        m_watchedCharacter = id;
    }
}

// The weights go into the database the character's library points to, so other characters sharing
// that library are tuned too. The library's settings are not touched, and since SaveLibrary writes
// those, live weights do not reach the file. Returns false if the character is gone or has no
// library.
bool MotionMatchingPanel::ApplyLiveWeights(const std::array<float, 5>& w) {
    const anim::MotionDebugEntry* entry = anim::MotionDebugRegistry::Instance().Find(m_selectedCharacter);
    if (!entry || !entry->library) return false;
    entry->library->database.SetWeights({w[0], w[1], w[2], w[3], w[4]});
    return true;
}

// Unlike the weights, these belong to the one controller and leave other characters alone.
bool MotionMatchingPanel::ApplyLiveController(const std::array<float, 4>& v) {
    const anim::MotionDebugEntry* entry = anim::MotionDebugRegistry::Instance().Find(m_selectedCharacter);
    if (!entry || !entry->controller) return false;
    anim::MotionMatchingController& c = *entry->controller;
    c.searchInterval = v[0];
    c.transitionHalflife = v[1];
    c.ignoreAround = v[2];
    c.switchCostRatio = v[3];
    return true;
}

void MotionMatchingPanel::DrawLiveTab(ui::Gui& gui, const MotionMatchingSnapshot& snapshot) {
    if (snapshot.characterRows.empty()) {
        // Wrapped to the window's width: a narrow dock must not cut the hint.
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("(no running characters - a game registers them with anim::MotionDebugRegistry;");
        gui.TextWrapped("Gaitworks registers its player when it plays)");
        gui.PopStyleColor();
        return;
    }
    const CharacterRow* shown = nullptr;
    for (size_t i = 0; i < snapshot.characterRows.size(); ++i) {
        const CharacterRow& row = snapshot.characterRows[i];
        if (i > 0) gui.SameLine();
        if (gui.RadioButton(row.name + "##mmlive" + std::to_string(row.id), row.id == snapshot.selectedCharacter)) {
            SelectCharacter(row.id);
        }
        // Compares with the snapshot's id, not the one SelectCharacter has just set, so a click
        // shows the new character's details from the next frame. The pointer stays good because
        // the snapshot is not changed during drawing.
        if (row.id == snapshot.selectedCharacter) shown = &row;
    }
    gui.Spacing();
    // No row matches if the selected id had no entry when the snapshot was taken.
    if (!shown) return;
    const CharacterRow& row = *shown;

    gui.SeparatorText("Playing");
    gui.Spacing();
    gui.Text(row.clipName + FormatValue("  %.2f s", row.clipTime) + FormatValue("   rate %.2f", row.rate) +
             (row.inertialising ? "   (inertialising)" : "") +
             (row.matchingEnabled ? "" : "   [scripted - matching paused]"));
    gui.Text("searches " + std::to_string(row.searches) + "   switches " + std::to_string(row.switches) +
             "   last search costed " + std::to_string(row.lastSearchCost) + " of " + std::to_string(row.entryCount) +
             " entries");

    gui.SeparatorText("Last search");
    gui.Spacing();
    if (row.breakdownValid) {
        gui.Text(FormatValue("playing frame cost %.3f", row.playingCost) + FormatValue("   best candidate %.3f", row.bestCost) +
                 "  (" + row.bestClipName + FormatValue(" @ %.2f s)", row.bestTime));
        if (gui.BeginTable("##mmbreak", 3)) {
            gui.TableColumn("Feature group");
            gui.TableColumn("Playing");
            gui.TableColumn("Best");
            gui.TableHeaderRow();
            for (uint32_t k = 0; k < anim::kFeatureGroups; ++k) {
                gui.TableNextRow();
                if (gui.TableNextCell()) gui.Text(anim::FeatureGroupName(k));
                if (gui.TableNextCell()) gui.Text(FormatValue("%.3f", row.playingGroupCosts[k]));
                if (gui.TableNextCell()) {
                    // The colour compares group by group: 0.5 against a playing 0.8 takes the
                    // cheaper colour, while an equal cost counts as dearer.
                    const bool cheaper = row.bestGroupCosts[k] < row.playingGroupCosts[k];
                    gui.TextColored(cheaper ? kCheaper : kDearer, FormatValue("%.3f", row.bestGroupCosts[k]));
                }
            }
            gui.EndTable();
        }
    } else {
        gui.TextDisabled("(waiting for the next search)");
    }

    if (row.hasWarping) {
        gui.SeparatorText("Locomotion warping");
        gui.Spacing();
        // The angle is kept in radians and 57.29578 is 180 / pi, so a turn of 0.5 prints as "+29
        // deg".
        gui.Text(FormatValue("stride %.2f", row.stride) + FormatValue("   turn %+.0f deg", row.turn * 57.29578f) +
                 FormatValue("   pelvis %+.2f m", row.pelvis) + "   locks " + (row.leftLock ? "L" : "-") +
                 (row.rightLock ? "R" : "-"));
    }
    if (row.hasTraversal) {
        gui.SeparatorText("Traversal");
        gui.Spacing();
        gui.Text(row.traversalActive ? row.traversalKind + FormatValue(" over %.2f m", row.obstacleHeight)
                                     : std::string("(none)"));
    }

    gui.SeparatorText("Tune (live)");
    gui.Spacing();
    // The sliders start from the values the character has now, so changes the game makes show up
    // here.
    std::array<float, 5> w = row.weights;
    bool weightsChanged = false;
    weightsChanged |= gui.SliderFloat("Foot position##mmlw", &w[0], 0.0f, 5.0f);
    weightsChanged |= gui.SliderFloat("Foot velocity##mmlw", &w[1], 0.0f, 5.0f);
    weightsChanged |= gui.SliderFloat("Hip velocity##mmlw", &w[2], 0.0f, 5.0f);
    weightsChanged |= gui.SliderFloat("Trajectory##mmlw", &w[3], 0.0f, 5.0f);
    weightsChanged |= gui.SliderFloat("Facing##mmlw", &w[4], 0.0f, 5.0f);
    // Written only on a change; otherwise the tab would put the snapshot's weights back in each
    // frame it is drawn.
    if (weightsChanged) (void)ApplyLiveWeights(w);
    std::array<float, 4> c = row.controller;
    bool controllerChanged = false;
    controllerChanged |= gui.SliderFloat("Search interval##mmlc", &c[0], 0.02f, 0.5f);
    controllerChanged |= gui.SliderFloat("Transition half-life##mmlc", &c[1], 0.02f, 0.5f);
    // Index 3 is the cost ratio. Index 2, ignore around, has no slider here and goes back with the
    // value it was read with.
    controllerChanged |= gui.SliderFloat("Switch cost ratio##mmlc", &c[3], 0.5f, 1.0f);
    if (controllerChanged) (void)ApplyLiveController(c);
}

}  // namespace zorv::editor
