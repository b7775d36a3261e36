#pragma once
// Short, entity-tagged gameplay events recorded while the developer asks for
// them, and their list in the "Visual Logger" window with entity, category,
// text and time filters. Log is free to call anywhere on the main thread and
// returns at once while nothing records. Events are never saved.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct VisualLoggerEvent {
    double time = 0.0;    // seconds since the recording started
    uint32_t entity = 0;  // entity index; 0: none
    uint8_t category = 0;
    std::string message;
};

class VisualLogger {
public:
    static constexpr size_t kMaxEvents = 4096;
    // A message is cut to this many bytes so that the full list stays small.
    static constexpr size_t kMaxMessageBytes = 512;
    static constexpr size_t kCategoryCount = 6;
    static constexpr uint8_t kGeneral = 0, kAI = 1, kPhysics = 2, kGameplay = 3, kNetwork = 4, kRender = 5;
    using Clock = double (*)();

    VisualLogger();
    ~VisualLogger();
    VisualLogger(const VisualLogger&) = delete;
    VisualLogger& operator=(const VisualLogger&) = delete;

    // The logger Log writes to; null when none. The destructor of the current one clears it.
    static void SetCurrent(VisualLogger* logger);
    static VisualLogger* Current();
    // Appends to the current logger while it records; drops the oldest event when full.
    static void Log(uint32_t entity, uint8_t category, std::string_view message);
    // "General", "AI", "Physics", "Gameplay", "Network", "Render"; "?" for any other value.
    static const char* CategoryName(uint8_t category);

    // The window's body; the world is not read.
    void Draw(core::World* world, ui::Gui& gui);
    // Once a frame: logs each perceiving entity's awareness change (AI). Nothing while not recording.
    void CapturePerception(core::World& world);
    // Once a frame: logs "Died" and "Respawned" (Gameplay) when an entity's life state flips.
    // An entity seen for the first time is only remembered. Nothing while not recording.
    void CaptureLifeState(core::World& world);

    // What the Record and Clear buttons do.
    void SetRecording(bool on);
    bool Recording() const { return m_recording; }
    void Clear();

    // The filters the window edits; the entity filter is kept at 0 or above.
    void SetEntityFilter(int32_t entity) { m_entityFilter = entity < 0 ? 0 : entity; }
    int32_t EntityFilter() const { return m_entityFilter; }
    void SetCategoryEnabled(uint8_t category, bool on);
    bool CategoryEnabled(uint8_t category) const { return category < kCategoryCount && m_categoryEnabled[category] != 0; }
    void SetMessageFilter(std::string_view text);
    std::string_view MessageFilter() const;
    // Unticks "Latest" and puts the time cursor at `seconds`, as dragging the slider does.
    void SetTimeCursor(float seconds);
    // Ticks "Latest": the cursor follows the newest event.
    void FollowLatest();
    bool FollowsLatest() const { return m_followLatest; }
    float TimeCursor() const { return m_timeCursor; }

    const std::deque<VisualLoggerEvent>& Events() const { return m_events; }
    int32_t SelectedIndex() const { return m_selected; }
    void Select(int32_t index) { m_selected = index; }
    // Indices of the events the list shows with the current filters and time limit, in list order.
    std::vector<size_t> VisibleEvents() const;
    // The list row of event `index`: "[%8.3fs] [%-8s] E%u — message".
    std::string RowText(size_t index) const;

    // Where event times come from; the steady clock unless a test sets another.
    void SetClock(Clock clock);

private:
    void Append(uint32_t entity, uint8_t category, std::string_view message);
    void DrawTimeLimit(ui::Gui& gui);
    // The cursor kept within the events' span (and on the newest while following).
    void ClampTimeCursor();
    double Now() const;

    // A deque: dropping the oldest of a full list is constant time.
    std::deque<VisualLoggerEvent> m_events;
    bool m_recording = false;
    double m_recordingStart = 0.0;
    int32_t m_entityFilter = 0;
    std::array<uint8_t, kCategoryCount> m_categoryEnabled{1, 1, 1, 1, 1, 1};
    int32_t m_selected = -1;
    char m_messageFilter[128] = {};
    bool m_followLatest = true;
    float m_timeCursor = 0.0f;
    // The awareness last seen per entity index while recording.
    std::unordered_map<uint32_t, uint8_t> m_lastAwareness;
    // The alive flag last seen per entity index while recording.
    std::unordered_map<uint32_t, bool> m_lastAlive;
    Clock m_clock = nullptr;
};

}  // namespace zorv::editor
