/*
 * Keeps a bounded list of timed events and shows the ones that pass its filters. Events arrive
 * through the static Log, which goes to the one registered logger, or from the two Capture
 * methods, which compare each entity's state with the state last seen; both paths end in Append
 * and do nothing while recording is off. The filters and the time cursor never remove events:
 * VisibleEvents works out the matching indices anew on each call, and the window's list draws from
 * it. Those indices, like the selection, are positions in the event list and shift when the oldest
 * event is dropped.
 */
#include "editor/panels/debug/VisualLogger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ai/Perception.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "gameplay/LifeState.h"
#include "platform/Time.h"
#include "ui/Gui.h"
#include "ui/GuiStyle.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Not owned. The destructor resets it, so Log cannot reach a destroyed logger.
VisualLogger* g_current = nullptr;

constexpr const char* kCategoryNames[VisualLogger::kCategoryCount] = {"General", "AI", "Physics", "Gameplay", "Network", "Render"};

// Changes A to Z only. The bytes of multi-byte UTF-8 characters lie outside that range and stay
// intact, so accented letters still match by exact case.
void LowerAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

VisualLogger::VisualLogger() = default;

VisualLogger::~VisualLogger() {
    if (g_current == this) g_current = nullptr;
}

void VisualLogger::SetCurrent(VisualLogger* logger) { g_current = logger; }

VisualLogger* VisualLogger::Current() { return g_current; }

void VisualLogger::Log(uint32_t entity, uint8_t category, std::string_view message) {
    VisualLogger* logger = g_current;
    if (logger && logger->m_recording) logger->Append(entity, category, message);
}

void VisualLogger::Append(uint32_t entity, uint8_t category, std::string_view message) {
    if (m_events.size() >= kMaxEvents) {
        // At 4096 events the first one goes and the others move down by one: a selection of 10
        // becomes 9, and 0 becomes -1, which means none.
        m_events.pop_front();
        // The selection stays on its event, or goes with it.
        if (m_selected >= 0) --m_selected;
    }
    VisualLoggerEvent event;
    event.time = Now() - m_recordingStart;
    event.entity = entity;
    event.category = category;
    event.message.assign(Utf8Prefix(message, kMaxMessageBytes));  // never splits a character
    m_events.push_back(std::move(event));
}

const char* VisualLogger::CategoryName(uint8_t category) {
    return category < kCategoryCount ? kCategoryNames[category] : "?";
}

void VisualLogger::SetClock(Clock clock) { m_clock = clock; }

// A null clock means the platform's time.
double VisualLogger::Now() const { return m_clock ? m_clock() : platform::GetTimeSeconds(); }

void VisualLogger::SetRecording(bool on) {
    // Only the change from off to on restarts the time base; a repeated call while recording
    // leaves it alone. Stopping keeps the events.
    if (on && !m_recording) m_recordingStart = Now();
    m_recording = on;
}

// Recording, its start time, the filters and the last seen states are left as they are, so
// recording carries on with the same time base.
void VisualLogger::Clear() {
    m_events.clear();
    m_selected = -1;
}

void VisualLogger::SetCategoryEnabled(uint8_t category, bool on) {
    if (category < kCategoryCount) m_categoryEnabled[category] = on ? 1 : 0;
}

void VisualLogger::SetMessageFilter(std::string_view text) {
    CopyToFixedBuffer(m_messageFilter, text);
}

std::string_view VisualLogger::MessageFilter() const { return std::string_view(m_messageFilter, strnlen(m_messageFilter, sizeof(m_messageFilter))); }

void VisualLogger::SetTimeCursor(float seconds) {
    // Must be unset before the clamp, which would otherwise move the cursor straight to the newest
    // event.
    m_followLatest = false;
    m_timeCursor = seconds;
    ClampTimeCursor();
}

void VisualLogger::FollowLatest() {
    m_followLatest = true;
    ClampTimeCursor();
}

void VisualLogger::ClampTimeCursor() {
    // Without events there is no span to clamp to, so the cursor keeps its value until a later
    // clamp finds some.
    if (m_events.empty()) return;
    const float first = static_cast<float>(m_events.front().time);
    const float last = static_cast<float>(m_events.back().time);
    if (m_followLatest || m_timeCursor > last) m_timeCursor = last;
    if (m_timeCursor < first) m_timeCursor = first;
}

std::vector<size_t> VisualLogger::VisibleEvents() const {
    std::vector<size_t> shown;
    // The filter is lowered once here and each message in the loop, which makes the search ignore
    // ASCII case.
    std::string filter(MessageFilter());
    LowerAscii(filter);
    // While following the latest, the cursor is ignored, so new events show before it has been
    // moved on to them.
    const bool limited = !m_events.empty() && !m_followLatest;
    std::string lowered;
    for (size_t i = 0; i < m_events.size(); ++i) {
        const VisualLoggerEvent& e = m_events[i];
        // Compared at the cursor's own precision, so the event the cursor was put on stays shown.
        if (limited && static_cast<float>(e.time) > m_timeCursor) continue;
        // A filter of 0 lets every entity through, so events tagged 0 cannot be singled out.
        if (m_entityFilter != 0 && static_cast<uint32_t>(m_entityFilter) != e.entity) continue;
        // This also hides events whose category is outside the known range, since CategoryEnabled
        // is false for those.
        if (!CategoryEnabled(e.category)) continue;
        if (!filter.empty()) {
            lowered = e.message;
            LowerAscii(lowered);
            if (lowered.find(filter) == std::string::npos) continue;
        }
        shown.push_back(i);
    }
    return shown;
}

std::string VisualLogger::RowText(size_t index) const {
    if (index >= m_events.size()) return {};
    const VisualLoggerEvent& e = m_events[index];
    char head[96];
    // Fixed widths keep the columns aligned: time 12.5 in AI for entity 7 gives "[  12.500s] [AI
    // ] E7 — ".
    std::snprintf(head, sizeof(head), "[%8.3fs] [%-8s] E%u \xE2\x80\x94 ", e.time, CategoryName(e.category),
                  static_cast<unsigned>(e.entity));
    return head + e.message;
}

void VisualLogger::Draw(core::World*, ui::Gui& gui) {
    // Coloured while recording; the colour is this button's alone, also on the frame its click stops it.
    const bool wasRecording = m_recording;
    if (wasRecording) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), {0.85f, 0.20f, 0.20f, 1.0f});
    const bool flip = gui.SizedButton(wasRecording ? "\xE2\x97\x8F Stop" : "\xE2\x97\x8F Record", {80.0f, 22.0f});
    if (wasRecording) gui.PopStyleColor();
    if (flip) SetRecording(!m_recording);
    gui.SameLine();
    if (gui.SizedButton("Clear", {60.0f, 22.0f})) Clear();
    gui.SameLine();
    char count[32];
    std::snprintf(count, sizeof(count), "%u events", static_cast<unsigned>(m_events.size()));
    gui.TextDisabled(count);
    const float s = gui.uiScale * gui.dpiScale;
    gui.SameLineAtOrAfter(260.0f * s);

    gui.SetNextItemWidth(100.0f * s);
    if (gui.DragInt("Entity (0=all)", &m_entityFilter, 1.0f, 0, 65535) && m_entityFilter < 0) m_entityFilter = 0;
    gui.SetNextItemWidth(260.0f);
    gui.InputTextWithHint("##vlSearch", "Message filter...", m_messageFilter, sizeof(m_messageFilter));
    for (uint8_t c = 0; c < kCategoryCount; ++c) {
        gui.SameLine();
        bool on = m_categoryEnabled[c] != 0;
        if (gui.Checkbox(kCategoryNames[c], &on)) m_categoryEnabled[c] = on ? 1 : 0;
    }
    gui.Separator();

    DrawTimeLimit(gui);
    gui.Separator();

    // Asked for after the filter widgets, so their edits apply to the list in the same frame.
    for (size_t i : VisibleEvents()) {
        // The index suffix keeps the labels of rows with identical text distinct.
        const std::string label = RowText(i) + "##vl" + std::to_string(i);
        if (gui.Selectable(label, static_cast<int32_t>(i) == m_selected)) m_selected = static_cast<int32_t>(i);
    }
}

void VisualLogger::DrawTimeLimit(ui::Gui& gui) {
    if (m_events.empty()) return;
    // Events may have been added or dropped since the last frame, so the cursor is brought back
    // into range before the slider shows it.
    ClampTimeCursor();
    const float first = static_cast<float>(m_events.front().time);
    const float last = static_cast<float>(m_events.back().time);
    gui.SetNextItemWidth(360.0f);
    // The upper end is kept at least 0.001 above the lower, so a single event still gives the
    // slider a range. Moving the slider stops following.
    if (gui.SliderFloat("Time (s)", &m_timeCursor, first, std::max(first + 0.001f, last))) m_followLatest = false;
    gui.SameLine();
    const bool wasFollowing = m_followLatest;
    if (gui.Checkbox("Latest", &m_followLatest) && m_followLatest && !wasFollowing) m_timeCursor = last;
}

void VisualLogger::CapturePerception(core::World& world) {
    if (!m_recording) return;
    world.Each<PerceptionComponent>([&](EntityID e, PerceptionComponent& perception) {
        // try_emplace inserts only for an unseen index and otherwise returns the stored value.
        // Awareness 0, 0, 2 over three frames is remembered, skipped, then logged once.
        const auto [it, first] = m_lastAwareness.try_emplace(e.index, perception.awareness);
        if (first || it->second == perception.awareness) return;
        it->second = perception.awareness;
        Append(e.index, kAI, std::string("Awareness \xE2\x86\x92 ") + ai::AwarenessName(perception.awareness));
    });
}

void VisualLogger::CaptureLifeState(core::World& world) {
    if (!m_recording) return;
    world.Each<LifeStateComponent>([&](EntityID e, LifeStateComponent& life) {
        // Works as in CapturePerception: the first sight is stored silently, so an entity already
        // dead then logs no "Died".
        const auto [it, first] = m_lastAlive.try_emplace(e.index, life.alive);
        if (first || it->second == life.alive) return;
        it->second = life.alive;
        // Appends to this logger directly, whichever one is current for Log.
        Append(e.index, kGameplay, life.alive ? "Respawned" : "Died");
    });
}

}  // namespace zorv::editor
