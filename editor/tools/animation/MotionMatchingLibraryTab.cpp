// MotionMatchingPanel: the "Library" tab (asset field, load and save, the
// summary, the clip table, the preview and the asset settings).

#include "editor/tools/animation/MotionMatchingPanel.h"
#include "editor/tools/animation/PanelText.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// Draws the Library tab from the frame's snapshot and sends the user's actions back through the
// panel's methods. The path row and the last error come first and are drawn with or without a
// library; the summary, clip table, preview and settings need a loaded one. Since the snapshot was
// taken before drawing, a load, a clip click or a settings change shows from the next frame on.
constexpr ui::Color kError{1.0f, 0.45f, 0.4f, 1.0f};
}  // namespace

void MotionMatchingPanel::DrawLibraryTab(ui::Gui& gui, const MotionMatchingSnapshot& snapshot) {
    (void)gui.InputText("Asset##mmpath", m_assetPath.data(), static_cast<uint32_t>(m_assetPath.size()));
    gui.SameLine();
    if (gui.Button("Load##mmload")) {
        (void)LoadLibrary(std::string(m_assetPath.data()));
    }
    if (snapshot.loaded) {
        gui.SameLine();
        // An empty path makes SaveLibrary write to the file the library was loaded from, not to
        // whatever the text field now holds.
        if (gui.Button("Save##mmsave")) (void)SaveLibrary({});
    }
    // A failed load keeps the library held before, so an error can stand above a table that is
    // still valid.
    if (!snapshot.errorText.empty()) gui.TextColored(kError, snapshot.errorText);
    if (!snapshot.loaded) {
        // Wrapped to the window's width: a narrow dock must not cut the hint.
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("(no motion library loaded - open a *.motionlib.json)");
        gui.PopStyleColor();
        return;
    }
    gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
    gui.TextWrapped(std::to_string(snapshot.clipRows.size()) + " clips, " + std::to_string(snapshot.entryCount) + " entries (" +
                    std::to_string(snapshot.searchableCount) + " searchable), " + std::to_string(snapshot.traversalClipCount) +
                    " traversal clips, built in " + FormatValue("%.0f ms", snapshot.buildMs));
    gui.PopStyleColor();

    if (gui.CollapsingHeader("Clips")) {
        if (gui.BeginTable("##mmclips", 6)) {
            // The cells below are filled in this order, so a new column needs its cell at the same
            // place in the row.
            for (const char* column : {"Clip", "Length", "Tags", "Entries", "Traversal", "Root"}) gui.TableColumn(column);
            gui.TableHeaderRow();
            for (size_t i = 0; i < snapshot.clipRows.size(); ++i) {
                const ClipRow& row = snapshot.clipRows[i];
                const int32_t index = static_cast<int32_t>(i);
                gui.TableNextRow();
                if (gui.TableNextCell() &&
                    gui.Selectable(row.name + "##mmclip" + std::to_string(i), index == snapshot.selectedClip)) {
                    SelectClip(index);
                }
                if (gui.TableNextCell()) gui.Text(FormatValue("%.1f s", row.length));
                if (gui.TableNextCell()) gui.Text(row.tags);
                if (gui.TableNextCell()) gui.Text(std::to_string(row.entryCount));
                if (gui.TableNextCell()) {
                    // An empty kind means no traversal clip points at this row; otherwise the
                    // height follows the kind, 1.2 giving " 1.20 m".
                    gui.Text(row.traversalKind.empty() ? std::string("-")
                                                       : row.traversalKind + FormatValue(" %.2f m", row.obstacleHeight));
                }
                if (gui.TableNextCell()) gui.Text(row.rootMotion ? "yes" : "in place");
            }
            gui.EndTable();
        }
    }
    // A negative index stands for no selection, as after loading a library without clips.
    if (snapshot.selectedClip >= 0) DrawPreview(gui, snapshot);
    DrawSettings(gui, snapshot);
}

void MotionMatchingPanel::DrawSettings(ui::Gui& gui, const MotionMatchingSnapshot& snapshot) {
    if (!gui.CollapsingHeader("Asset settings")) return;
    // The widgets edit a copy of the whole settings struct, so the fields without a widget, such
    // as the filter and the speed map, return unchanged when it is applied.
    anim::MotionLibrarySettings edited = snapshot.settings;
    bool changed = false;
    gui.SeparatorText("Feature weights (applied to the loaded database)");
    gui.Spacing();
    // The |= evaluates the call in any case; with || the widgets after a changed one would not be
    // drawn in that frame.
    changed |= gui.SliderFloat("Foot position##mmw", &edited.weights.footPosition, 0.0f, 5.0f);
    changed |= gui.SliderFloat("Foot velocity##mmw", &edited.weights.footVelocity, 0.0f, 5.0f);
    changed |= gui.SliderFloat("Hip velocity##mmw", &edited.weights.hipVelocity, 0.0f, 5.0f);
    changed |= gui.SliderFloat("Trajectory##mmw", &edited.weights.trajectory, 0.0f, 5.0f);
    changed |= gui.SliderFloat("Facing##mmw", &edited.weights.facing, 0.0f, 5.0f);
    gui.SeparatorText("Controller (saved with the asset)");
    gui.Spacing();
    changed |= gui.SliderFloat("Search interval##mmc", &edited.searchInterval, 0.02f, 0.5f);
    changed |= gui.SliderFloat("Transition half-life##mmc", &edited.transitionHalflife, 0.02f, 0.5f);
    changed |= gui.SliderFloat("Switch cost ratio##mmc", &edited.switchCostRatio, 0.5f, 1.0f);
    changed |= gui.SliderFloat("Ignore around##mmc", &edited.ignoreAround, 0.0f, 1.0f);
    changed |= gui.Checkbox("Analyse traversal clips##mmt", &edited.traversal);
    gui.TextDisabled("Filter excludes: " + JoinWithCommas(edited.filter.noneOf) +
                     "   Speed map points: " + std::to_string(edited.speedMap.size()));
    // Stores the settings in memory and hands the weights to the database at once. The file
    // changes only when the library is saved.
    if (changed) ApplyLibrarySettings(edited);
}

}  // namespace zorv::editor
