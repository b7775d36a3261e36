/*
 * Collects messages from anywhere in the editor in one installed log and draws them as a filtered
 * list. Static appends go through the global pointer set by Install, while counting, filtering and
 * drawing work on the object they are called on. Draw handles its buttons and filter widgets
 * before it walks the entries, so a Map Check or a changed filter shows in the same frame's list.
 * The map check reports through the same append path as other callers.
 */
#include "editor/shell/registry/MessageLog.h"

#include <algorithm>
#include <cstdio>

#include "platform/Time.h"
#include "ui/Gui.h"
#include "ui/SearchMatch.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
// Not owned: the log has to outlive its installation, and Install(nullptr) must come before it is
// destroyed, or Append would write through a dangling pointer.
MessageLog* g_installed = nullptr;

ui::Color SeverityColor(uint8_t severity) {
    switch (severity) {
        case 0: return {0.75f, 0.85f, 0.85f, 1.0f};
        case 1: return {0.95f, 0.8f, 0.25f, 1.0f};
        case 2: return {0.95f, 0.35f, 0.3f, 1.0f};
        default: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}
}  // namespace

void MessageLog::Install(MessageLog* log) { g_installed = log; }

MessageLog* MessageLog::Installed() { return g_installed; }

void MessageLog::Append(MessageCategory category, MessageSeverity severity, const std::string& text,
                        const std::string& location) {
    if (!g_installed) return;
    std::deque<MessageLogEntry>& entries = g_installed->m_entries;
    // Dropping one before adding one holds the size at the cap: at 2048 entries the oldest goes,
    // 2047 remain, and the new one makes 2048 again.
    if (entries.size() >= kMaxEntries) entries.pop_front();
    entries.push_back({severity, category, text, location, platform::GetTimeSeconds()});
}

uint32_t MessageLog::CountBySeverity(MessageSeverity severity) const {
    return static_cast<uint32_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [severity](const MessageLogEntry& e) { return e.severity == severity; }));
}

void MessageLog::Clear() {
    m_entries.clear();
    // An index kept past this point would refer to an entry that is gone.
    selected = -1;
}

const char* MessageSeverityTag(uint8_t severity) {
    static const char* const kNames[] = {"INFO", "WARN", "ERR"};
    return severity < 3 ? kNames[severity] : "?";
}

const char* MessageLog::CategoryName(uint8_t category) {
    static const char* const kNames[] = {"Map Check", "Blueprint Compile", "Asset Import", "Build", "Localization", "General"};
    return category < kCategoryCount ? kNames[category] : "?";
}

bool MessageLog::Shows(const MessageLogEntry& entry) const {
    const uint8_t severity = static_cast<uint8_t>(entry.severity);
    // Every filter has to pass. A severity above 2 or a category outside the table has no
    // checkbox, so that test lets it through.
    if ((severity == 0 && !showInfo) || (severity == 1 && !showWarning) || (severity == 2 && !showError)) return false;
    const uint8_t category = static_cast<uint8_t>(entry.category);
    if (category < kCategoryCount && !showCategory[category]) return false;
    if (!ui::SearchMatches(entry.text, filter.data())) return false;
    return true;
}

void MessageLog::Draw(core::World& world, ui::Gui& gui) {
    char line[128];
    // Formatted before the buttons run, so the totals reflect a Map Check or Clear from the next
    // frame on.
    std::snprintf(line, sizeof(line), "Messages: %u   (I %u   W %u   E %u)", static_cast<unsigned>(m_entries.size()),
                  CountBySeverity(MessageSeverity::Info), CountBySeverity(MessageSeverity::Warning),
                  CountBySeverity(MessageSeverity::Error));
    gui.Text(line);
    gui.SameLine(380.0f);
    // Appending here, ahead of the loop over m_entries, matters: adding to the deque during that
    // loop would invalidate its iterators.
    if (gui.SizedButton("Map Check", {80.0f, 22.0f})) RunMapCheck(world);
    gui.SameLine();
    if (gui.SizedButton("Clear", {60.0f, 22.0f})) Clear();

    gui.Checkbox("Info", &showInfo);
    gui.SameLine();
    gui.Checkbox("Warning", &showWarning);
    gui.SameLine();
    gui.Checkbox("Error", &showError);
    for (size_t c = 0; c < kCategoryCount; ++c) {
        // Starts a new row at c = 0 and 3, giving two rows of three checkboxes.
        if (c % 3 != 0) gui.SameLine();
        gui.Checkbox(CategoryName(static_cast<uint8_t>(c)), &showCategory[c]);
    }
    gui.SetNextItemWidth(260.0f);
    gui.InputTextWithHint("##msgSearch", "Message filter...", filter.data(), static_cast<uint32_t>(filter.size()));
    gui.Separator();

    gui.BeginChild("##msgEntries", {0.0f, 0.0f}, true);
    for (const MessageLogEntry& entry : m_entries) {
        if (!Shows(entry)) continue;
        const uint8_t severity = static_cast<uint8_t>(entry.severity);
        // The padded tag and category take 29 characters, so at most 98 bytes of the text fit the
        // 128-byte line; the entry itself keeps the full text.
        std::snprintf(line, sizeof(line), "[%-5s] [%-18s] %s", MessageSeverityTag(severity),
                      CategoryName(static_cast<uint8_t>(entry.category)), entry.text.c_str());
        gui.TextColored(SeverityColor(severity), line);
        if (!entry.location.empty()) {
            std::snprintf(line, sizeof(line), "           @ %s", entry.location.c_str());
            gui.TextDisabled(line);
        }
    }
    gui.EndChild();
}

void MessageLog::RunMapCheck(core::World& world) {
    uint32_t unnamed = 0, zeroScale = 0, atOrigin = 0;
    // Visits only entities that have a Transform, and one entity can raise several of the
    // counters.
    world.Each<Transform>([&](EntityID e, Transform& t) {
        if (!world.HasComponent<NameComponent>(e)) ++unnamed;
        if (t.scale.x == 0.0f || t.scale.y == 0.0f || t.scale.z == 0.0f) ++zeroScale;
        if (t.position.x == 0.0f && t.position.y == 0.0f && t.position.z == 0.0f) ++atOrigin;
    });
    char text[128];
    std::snprintf(text, sizeof(text), "Map Check complete: %u entities scanned", world.GetEntityCount());
    Append(MessageCategory::MapCheck, MessageSeverity::Info, text, "");
    if (unnamed > 0) {
        std::snprintf(text, sizeof(text), "%u entities have no NameComponent", unnamed);
        Append(MessageCategory::MapCheck, MessageSeverity::Warning, text, "");
    }
    if (zeroScale > 0) {
        std::snprintf(text, sizeof(text), "%u entities have a zero-scale axis", zeroScale);
        Append(MessageCategory::MapCheck, MessageSeverity::Error, text, "");
    }
    // A single entity at the origin overlaps nothing, so the warning starts at two.
    if (atOrigin > 1) {
        std::snprintf(text, sizeof(text), "%u entities overlap at world origin", atOrigin);
        Append(MessageCategory::MapCheck, MessageSeverity::Warning, text, "");
    }
}

}  // namespace zorv::editor
