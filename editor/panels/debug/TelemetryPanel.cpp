/*
 * Shows the telemetry store and the registered experiments in a dock window and answers the
 * editor.telemetry console command. Both read through TakeSnapshot and, apart from the
 * per-category sliders, change things through the same action methods, so a verb's arguments also
 * end up in the fields the window shows. Draw takes its snapshot before any widget runs, so a
 * click that changes the store shows in the next frame's figures. The gate, drain and clear verbs
 * work the other way round: they act first and then take the snapshot they reply with.
 */
#include "editor/panels/debug/TelemetryPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/Experiments.h"
#include "core/Log.h"
#include "diagnostics/Telemetry.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::Experiments;
using core::Telemetry;

namespace {

constexpr int kOpenByDefault = 1;
// The newest events an "events" reply lists.
constexpr std::size_t kListedEvents = 16;

// Keeps one byte of the capacity free for the terminator, so a capacity of 64 keeps at most 63
// bytes. The capacity must be at least 1, since 0 would wrap in the subtraction and cut nothing.
std::string Cut(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, std::min(text.size(), capacity - 1)));
}

// Accepts a text only when all of it is one finite number. "0.5x" stops at the x, so the end test
// rejects it, and "inf" or "nan" parse but fail the finite test. The range is left to the caller.
std::optional<float> ParseRate(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Three significant digits keep replies short: 0.12345 reads as 0.123 and 1 as plain 1.
std::string RateText(float rate) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3g", static_cast<double>(rate));
    return text;
}

}  // namespace

// The dots come on top of the limit, so a limit of 80 can give 83 bytes.
std::string TruncateWithEllipsis(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "...";
}

// Gathers everything one frame or one reply needs into plain values. Rows hold their own strings,
// so they stay valid when an action later changes the store.
TelemetryPanelSnapshot TelemetryPanel::TakeSnapshot() const {
    const Telemetry& store = Telemetry::Get();
    TelemetryPanelSnapshot snapshot;
    snapshot.enabled = store.IsEnabled();
    snapshot.ringCount = store.RingCount();
    snapshot.ringCapacity = store.RingCapacity();
    // A local vector, so the loop below can move strings out of its events.
    std::vector<core::TelemetryEvent> events = store.RecentEvents();
    snapshot.events.reserve(events.size());
    std::vector<std::string> names;
    for (core::TelemetryEvent& event : events) {
        // The category is copied into the name list before the next statement moves it out of the
        // event; the other order would collect empty names. The timestamp is divided down to whole
        // seconds, dropping the fraction: 25000000 becomes 2.
        if (std::find(names.begin(), names.end(), event.category) == names.end()) names.push_back(event.category);
        // The store keeps properties as compact JSON already, with bad UTF-8 replaced.
        snapshot.events.push_back(
            {std::move(event.name), std::move(event.category), event.timestamp / 10000000, std::move(event.properties)});
    }
    // Sorting keeps the sliders in a fixed order whichever category logged an event first.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        // The rate is looked up before the name is moved into its row, because the lookup needs
        // the name.
        const float rate = store.GetSampleRate(name);
        snapshot.categories.push_back({std::move(name), rate});
    }
    const Experiments& experiments = Experiments::Instance();
    for (const std::string& name : experiments.ListExperiments()) {
        const std::optional<core::Experiment> experiment = experiments.Get(name);
        // A listed name for which the lookup has no answer is left out rather than shown as an
        // empty row.
        if (!experiment) continue;
        TelemetryExperimentRow row{experiment->name, {}};
        for (const core::ExperimentVariant& variant : experiment->variants) row.variants.push_back({variant.name, variant.weight});
        snapshot.experiments.push_back(std::move(row));
    }
    snapshot.probeUid = m_probeUid;
    snapshot.probeExperiment = m_probeExperiment;
    snapshot.lastAssignedVariant = m_lastAssignedVariant;
    return snapshot;
}

// Shared by the window's second line and the status, gate, drain and clear replies, so they read
// alike.
std::string TelemetryPanel::StatusText(const TelemetryPanelSnapshot& snapshot) {
    return std::string("Enabled: ") + (snapshot.enabled ? "yes" : "no") + "    Ring: " + std::to_string(snapshot.ringCount) +
           " / " + std::to_string(snapshot.ringCapacity);
}

void TelemetryPanel::SetGate(bool enabled) { Telemetry::Get().SetEnabled(enabled); }

void TelemetryPanel::DrainRing() { (void)Telemetry::Get().DrainRing(); }

// The last probe answer goes with the store's contents, so the window stops showing it. The probe
// fields, the typed category and the flush path are kept.
void TelemetryPanel::ClearAll() {
    Telemetry::Get().Reset();
    m_lastAssignedVariant.clear();
}

// Takes both inputs from the fields, so a caller must fill them first. The rate is passed on as it
// stands; the rate verb clamps it before coming here.
void TelemetryPanel::SetTypedRate() {
    if (m_category[0] == '\0') return;
    Telemetry::Get().SetSampleRate(m_category, m_newRate);
}

// The old answer is cleared first, so a probe without an answer leaves an empty string and not the
// variant of an earlier probe.
std::string TelemetryPanel::AssignVariant() {
    m_lastAssignedVariant.clear();
    if (const std::optional<std::string> variant = Experiments::Instance().AssignVariant(m_probeExperiment, m_probeUid))
        m_lastAssignedVariant = *variant;
    return m_lastAssignedVariant;
}

bool TelemetryPanel::Flush() { return Telemetry::Get().Flush(m_flushPath); }

// The probe fields are strings, cut to the size of the edit buffers Draw copies them into.
void TelemetryPanel::SetProbeUid(std::string_view uid) { m_probeUid = Cut(uid, kProbeBytes); }
void TelemetryPanel::SetProbeExperiment(std::string_view experiment) { m_probeExperiment = Cut(experiment, kProbeBytes); }
void TelemetryPanel::SetCategory(std::string_view category) { CopyToFixedBuffer(m_category, category); }
void TelemetryPanel::SetFlushPath(std::string_view path) { CopyToFixedBuffer(m_flushPath, path); }

void TelemetryPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    // Stays unchanged for the whole call: after "Drain ring" is clicked, the events drawn below
    // are still those read here.
    const TelemetryPanelSnapshot snapshot = TakeSnapshot();
    gui.Text("Telemetry");
    gui.TextDisabled(StatusText(snapshot));
    // The check box needs a variable to write to; the store is changed only when the box reports a
    // click.
    bool enabled = snapshot.enabled;
    if (gui.Checkbox("Enabled gate", &enabled)) SetGate(enabled);
    gui.SameLine();
    if (gui.Button("Drain ring")) DrainRing();
    gui.SameLine();
    if (gui.Button("Clear all")) ClearAll();
    gui.Separator();

    if (gui.CollapsingHeader("Sampling rates", kOpenByDefault)) {
        if (snapshot.categories.empty()) gui.TextDisabled(kNoCategories);
        for (const CategoryRate& category : snapshot.categories) {
            // The slider works on a copy of the rate. Only a change is sent to the store, and the
            // next frame's snapshot reads it back.
            float rate = category.rate;
            if (gui.SliderFloat(category.name + "##rate_" + category.name, &rate, 0.0f, 1.0f))
                Telemetry::Get().SetSampleRate(category.name, rate);
        }
        gui.Separator();
        // Typing a category or moving the slider beside it only fills the two fields; the store is
        // untouched until "Set" is pressed.
        gui.InputText("Add category##addcat", m_category, sizeof(m_category));
        gui.SameLine();
        gui.SliderFloat("##addrate", &m_newRate, 0.0f, 1.0f);
        gui.SameLine();
        if (gui.Button("Set##addbtn")) SetTypedRate();
    }

    if (gui.CollapsingHeader("Recent events", kOpenByDefault)) {
        if (snapshot.events.empty()) {
            gui.TextDisabled("(ring is empty)");
        } else if (gui.BeginTable("##tlevents", 4)) {
            gui.TableColumn("Name");
            gui.TableColumn("Category");
            gui.TableColumn("Time");
            gui.TableColumn("Properties");
            gui.TableHeaderRow();
            for (const TelemetryEventRow& row : snapshot.events) {
                gui.TableNextRow();
                gui.TableNextCell();
                gui.Text(row.name);
                gui.TableNextCell();
                gui.Text(row.category);
                gui.TableNextCell();
                gui.Text(std::to_string(row.time));
                gui.TableNextCell();
                gui.Text(TruncateWithEllipsis(row.properties, kShownPropertyBytes));
            }
            // Stays inside the branch, so it runs only when BeginTable returned true.
            gui.EndTable();
        }
    }

    if (gui.CollapsingHeader("Experiments", kOpenByDefault)) {
        if (snapshot.experiments.empty()) gui.TextDisabled("(no experiments registered)");
        for (const TelemetryExperimentRow& experiment : snapshot.experiments) {
            gui.Text(experiment.name);
            for (const TelemetryExperimentRow::Variant& variant : experiment.variants)
                gui.BulletText(variant.name + "  (weight " + std::to_string(variant.weight) + ")");
        }
        gui.Separator();
        // The text widget edits a char array while the probe uid is kept as a string, so the text
        // is copied in every frame and copied back only after an edit. The experiment field below
        // works the same way.
        char uid[kProbeBytes];
        CopyToFixedBuffer(uid, m_probeUid);
        if (gui.InputText("Probe uid", uid, sizeof(uid))) m_probeUid = uid;
        char experiment[kProbeBytes];
        CopyToFixedBuffer(experiment, m_probeExperiment);
        if (gui.InputText("Probe experiment", experiment, sizeof(experiment))) m_probeExperiment = experiment;
        if (gui.Button("Assign variant")) (void)AssignVariant();
        // Reads the snapshot, not the member, so the answer to a click on "Assign variant" appears
        // one frame later.
        if (!snapshot.lastAssignedVariant.empty()) {
            gui.SameLine();
            gui.TextDisabled("-> " + snapshot.lastAssignedVariant);
        }
    }

    if (gui.CollapsingHeader("Flush to disk", kOpenByDefault)) {
        // Edits the member buffer directly. The flush verb writes its path to the same buffer, so
        // a path given in the console shows up here.
        gui.InputText("Path##flushpath", m_flushPath, sizeof(m_flushPath));
        // The store logs its own failures.
        if (gui.Button("Flush")) (void)Flush();
    }
}

// The verbs capture this panel, so it must outlive the commands returned. In each call the first
// argument is the verb itself, and verbs with parameters copy what follows it into "rest".
std::vector<EditorConsoleCommand> TelemetryPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.telemetry";
    table.verbs = {
        {"status", "",
         [this](const Call&) -> std::string {
             // One snapshot feeds the whole reply, for example "Enabled: yes    Ring: 3 / 1024;
             // rates: net=0.5; experiments: menu(a:1,b:3); variant: (none)".
             const TelemetryPanelSnapshot snapshot = TakeSnapshot();
             std::string reply = StatusText(snapshot) + "; rates:";
             if (snapshot.categories.empty()) reply += " (none)";
             for (const CategoryRate& category : snapshot.categories) reply += " " + category.name + "=" + RateText(category.rate);
             reply += "; experiments:";
             if (snapshot.experiments.empty()) reply += " (none)";
             for (const TelemetryExperimentRow& experiment : snapshot.experiments) {
                 reply += " " + experiment.name + "(";
                 for (std::size_t i = 0; i < experiment.variants.size(); ++i)
                     reply += (i ? "," : "") + experiment.variants[i].name + ":" + std::to_string(experiment.variants[i].weight);
                 reply += ")";
             }
             reply += "; variant: " + (snapshot.lastAssignedVariant.empty() ? std::string("(none)") : snapshot.lastAssignedVariant);
             return reply;
         }},
        {"events", "",
         [this](const Call&) -> std::string {
             const TelemetryPanelSnapshot snapshot = TakeSnapshot();
             std::string reply = std::to_string(snapshot.events.size()) + " event(s)";
             // Skips the older events when there are more than the limit: with 20 events it starts
             // at index 4 and lists 4 to 19. The count at the head of the reply still covers all
             // 20.
             const std::size_t first = snapshot.events.size() > kListedEvents ? snapshot.events.size() - kListedEvents : 0;
             for (std::size_t i = first; i < snapshot.events.size(); ++i) {
                 const TelemetryEventRow& row = snapshot.events[i];
                 reply += "; " + row.name + " [" + row.category + "] " + TruncateWithEllipsis(row.properties, kShownPropertyBytes);
             }
             return reply;
         }},
        {"gate", "on|off",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.size() != 1 || (rest[0] != "on" && rest[0] != "off")) return "usage: editor.telemetry gate on|off";
             SetGate(rest[0] == "on");
             return StatusText(TakeSnapshot());
         }},
        {"drain", "",
         [this](const Call&) -> std::string {
             DrainRing();
             return StatusText(TakeSnapshot());
         }},
        {"clear", "",
         [this](const Call&) -> std::string {
             ClearAll();
             return StatusText(TakeSnapshot());
         }},
        {"rate", "<category> <0..1>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             // The size is tested before the second word is read. With a wrong count the rate is
             // empty, and the test below then returns before it touches the first word.
             const std::optional<float> rate = rest.size() == 2 ? ParseRate(rest[1]) : std::nullopt;
             if (!rate || rest[0].empty()) return "usage: editor.telemetry rate <category> <0..1>";
             SetCategory(rest[0]);
             // A number outside the range is brought to the nearer end, not refused: 1.7 sets 1.
             SetNewRate(std::clamp(*rate, 0.0f, 1.0f));  // as the slider could hold it
             SetTypedRate();
             // Names the category from the field and reads its rate back from the store, so the
             // reply shows what was set after any cut or clamp.
             return std::string("rate ") + m_category + " = " + RateText(Telemetry::Get().GetSampleRate(m_category));
         }},
        {"assign", "<experiment> <uid>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.size() != 2) return "usage: editor.telemetry assign <experiment> <uid>";
             SetProbeExperiment(rest[0]);
             SetProbeUid(rest[1]);
             const std::string variant = AssignVariant();
             // Quotes the fields, not the arguments, so a name cut to fit is shown as it was
             // asked.
             return m_probeExperiment + "[" + m_probeUid + "] -> " + (variant.empty() ? std::string("(no answer)") : variant);
         }},
        {"flush", "[path]",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.size() > 1) return "usage: editor.telemetry flush [path]";
             if (!rest.empty()) {
                 const std::string path = ConsoleProjectPath(rest[0]);
                 // The resolved path is what gets tested, and the field is written only after it
                 // passes, so a refusal leaves the earlier path in place. Without an argument the
                 // path already in the field is used.
                 if (const std::string why = ConsolePathRefusal(path); !why.empty()) {
                     core::Log<"Editor">(core::LogLevel::Warning, "Telemetry flush refused: {}: {}", rest[0], why);
                     return "flush refused: " + why;
                 }
                 SetFlushPath(path);
             }
             // Counted before the flush, so the reply does not depend on what the flush leaves in
             // the ring.
             const std::uint32_t count = Telemetry::Get().RingCount();
             return Flush() ? "flushed " + std::to_string(count) + " event(s) to " + m_flushPath
                            : std::string("flush failed: ") + m_flushPath;
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Telemetry window")};
}

}  // namespace zorv::editor
