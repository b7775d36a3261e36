#pragma once
// The "Telemetry" dock window: the telemetry store's gate, ring and sampling
// rates, its recent events, the registered experiments with a variant probe,
// and an append of the ring to a file. Every frame reads the services afresh;
// nothing of theirs is kept between frames. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

struct CategoryRate {
    std::string name;
    float rate = 1.0f;
};

struct TelemetryEventRow {
    std::string name;
    std::string category;
    std::int64_t time = 0;  // whole seconds since 1970-01-01 UTC
    std::string properties;
};

struct TelemetryExperimentRow {
    struct Variant {
        std::string name;
        std::uint32_t weight = 0;
    };
    std::string name;
    std::vector<Variant> variants;
};

// What one frame draws, read from the services at its start.
struct TelemetryPanelSnapshot {
    bool enabled = false;
    std::uint32_t ringCount = 0;
    std::uint32_t ringCapacity = 0;
    std::vector<CategoryRate> categories;  // those with an event in the ring, byte order
    std::vector<TelemetryEventRow> events;  // oldest first
    std::vector<TelemetryExperimentRow> experiments;
    std::string probeUid;
    std::string probeExperiment;
    std::string lastAssignedVariant;
};

// The text whole when it has at most `limit` bytes, else its first `limit` bytes and "...".
std::string TruncateWithEllipsis(std::string_view text, std::size_t limit);

class TelemetryPanel : public EditorPanel {
public:
    static constexpr std::size_t kShownPropertyBytes = 80;
    static constexpr std::size_t kProbeBytes = 64;
    static constexpr const char* kNoCategories =
        "(no categories \xE2\x80\x94 defaults to rate 1.0 for anything not explicitly set)";

    std::string_view Name() const override { return "Telemetry"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    TelemetryPanelSnapshot TakeSnapshot() const;
    // "Enabled: yes    Ring: 0 / 1024".
    static std::string StatusText(const TelemetryPanelSnapshot& snapshot);

    // The window's actions, as its widgets run them.
    void SetGate(bool enabled);
    void DrainRing();
    void ClearAll();
    // "Set##addbtn": the category field's text at the new rate; nothing for an empty field.
    void SetTypedRate();
    // "Assign variant" for the probe fields; the answer, empty when there is none.
    std::string AssignVariant();
    // "Flush" to the path field's file; the store's answer.
    bool Flush();

    // The fields, cut to their capacity as typing into them would.
    void SetProbeUid(std::string_view uid);
    void SetProbeExperiment(std::string_view experiment);
    void SetCategory(std::string_view category);
    void SetNewRate(float rate) { m_newRate = rate; }
    void SetFlushPath(std::string_view path);
    const std::string& ProbeUid() const { return m_probeUid; }
    const std::string& ProbeExperiment() const { return m_probeExperiment; }
    const std::string& LastAssignedVariant() const { return m_lastAssignedVariant; }
    const char* Category() const { return m_category; }
    const char* FlushPath() const { return m_flushPath; }

private:

    std::string m_probeUid = "user-1";
    std::string m_probeExperiment;
    std::string m_lastAssignedVariant;
    char m_category[64] = {};
    float m_newRate = 1.0f;
    char m_flushPath[256] = "telemetry.ndjson";
};

}  // namespace zorv::editor
