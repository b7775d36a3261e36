#include "editor/tools/sequencer/SequencerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/tools/CaptionedNumberField.h"
#include "editor/tools/VFXScreenHeader.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor {

using gameplay::LevelSequence;
using gameplay::SequenceTrack;
using gameplay::SequenceTrackType;

namespace {

constexpr float kSequencePreviewStep = 1.0f / 60.0f;
// Three rows of controls at the UI's frame height, with room to spare.
constexpr float kTransportHeight = 100.0f;
constexpr int kBorderless = 1 | 2;
constexpr ui::Color kDimText{0.55f, 0.55f, 0.6f, 1.0f};
constexpr ui::Color kHighlight{1.0f, 0.85f, 0.3f, 1.0f};

bool IsKeyKind(uint8_t kind) { return kind == 0 || kind == 1 || kind == 3; }
bool IsSectionKind(uint8_t kind) { return kind == 2 || kind == 4 || kind == 5; }

// The key time of entry `j` of a key track.
float& KeyTime(SequenceTrack& track, size_t j) {
    if (track.kind == 0) return track.transformKeys[j].time;
    if (track.kind == 1) return track.propertyKeys[j].time;
    return track.eventKeys[j].time;
}

// Start and end of section `j` of a section track.
std::pair<float, float> SectionSpan(const SequenceTrack& track, size_t j) {
    if (track.kind == 2) return {track.audioSections[j].start, track.audioSections[j].end};
    if (track.kind == 4) return {track.cameraCuts[j].start, track.cameraCuts[j].end};
    return {track.subsequences[j].start, track.subsequences[j].end};
}

// A text field over a string: the buffer keeps at most `capacity` - 1 bytes.
bool EditText(ui::Gui& gui, const char* label, std::string& value, size_t capacity) {
    std::vector<char> buffer(capacity, '\0');
    CopyToFixedBuffer(buffer.data(), capacity, value);
    if (!gui.InputText(label, buffer.data(), static_cast<uint32_t>(capacity))) return false;
    value = FixedBufferText(buffer.data(), capacity);
    return true;
}

bool ParseIndex(const std::string& word, int32_t& out) {
    float f = 0.0f;
    if (!ParseConsoleFloat(word, f) || f != std::floor(f) || f < -1.0f || f > 2.0e9f) return false;
    out = static_cast<int32_t>(f);
    return true;
}

}  // namespace

ui::Color SequencerTrackColor(uint8_t kind) {
    switch (kind) {
        case 0: return {0.3f, 0.55f, 0.85f, 1.0f};
        case 1: return {0.55f, 0.45f, 0.2f, 1.0f};
        case 2: return {0.2f, 0.55f, 0.3f, 1.0f};
        case 3: return {0.85f, 0.4f, 0.4f, 1.0f};
        case 4: return {0.55f, 0.3f, 0.55f, 1.0f};
        case 5: return {0.4f, 0.5f, 0.55f, 1.0f};
        default: return {0.3f, 0.3f, 0.3f, 1.0f};
    }
}

nlohmann::json SequencerScreen::Serialize() const { return m_document ? m_document->ToJson() : nlohmann::json::object(); }

bool SequencerScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    std::optional<LevelSequence> read = LevelSequence::FromJson(document, &why);
    if (!read) return false;
    Replace(std::make_unique<LevelSequence>(std::move(*read)));
    return true;
}

void SequencerScreen::NewDocument() { Replace(std::make_unique<LevelSequence>()); }

void SequencerScreen::Replace(std::unique_ptr<LevelSequence> next) {
    // The player moves to the new sequence before the old one is freed.
    m_preview.SetSequence(next.get());
    m_preview.entityCache.clear();
    m_document = std::move(next);
    m_selectedTrack = -1;
    m_selectedItem = -1;
    m_draggingKey = false;
}

SequenceTrack* SequencerScreen::Track(int32_t index) {
    if (!m_document || index < 0 || static_cast<size_t>(index) >= m_document->tracks.size()) return nullptr;
    return &m_document->tracks[static_cast<size_t>(index)];
}

size_t SequencerScreen::ItemCount(const SequenceTrack& track) {
    switch (track.kind) {
        case 0: return track.transformKeys.size();
        case 1: return track.propertyKeys.size();
        case 2: return track.audioSections.size();
        case 3: return track.eventKeys.size();
        case 4: return track.cameraCuts.size();
        case 5: return track.subsequences.size();
        default: return 0;
    }
}

int32_t SequencerScreen::AddTrack(uint8_t kind) {
    if (!m_document) return -1;
    SequenceTrack track;
    track.kind = kind;
    track.name = gameplay::SequenceTrackTypeName(kind);
    const uint32_t index = m_document->AddTrack(std::move(track));
    MarkDirty();
    return static_cast<int32_t>(index);
}

bool SequencerScreen::DeleteTrack(int32_t index) {
    if (!Track(index)) return false;
    m_document->tracks.erase(m_document->tracks.begin() + index);
    if (index == m_selectedTrack) {
        m_selectedTrack = -1;
        m_selectedItem = -1;
    }
    MarkDirty();
    return true;
}

int32_t SequencerScreen::AddItemAt(int32_t index, float seconds) {
    SequenceTrack* track = Track(index);
    if (!track) return -1;
    const float t = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, m_document->duration);
    size_t added = 0;
    switch (track->kind) {
        case 0: {
            gameplay::SequenceTransformKey key;
            key.time = t;
            track->transformKeys.push_back(key);
            added = track->transformKeys.size();
            break;
        }
        case 1:
            track->propertyKeys.push_back({t, 0.0f});
            added = track->propertyKeys.size();
            break;
        case 2:
            track->audioSections.push_back({t, t + 1.0f, 1.0f, {}});
            added = track->audioSections.size();
            break;
        case 3:
            track->eventKeys.push_back({t, "Event"});
            added = track->eventKeys.size();
            break;
        case 4:
            track->cameraCuts.push_back({t, t + 1.0f, {}});
            added = track->cameraCuts.size();
            break;
        case 5:
            track->subsequences.push_back({t, t + 1.0f, {}, 1.0f});
            added = track->subsequences.size();
            break;
        default: return -1;
    }
    MarkDirty();
    return static_cast<int32_t>(added - 1);
}

bool SequencerScreen::Select(int32_t track, int32_t item) {
    const SequenceTrack* chosen = Track(track);
    if (track != -1 && !chosen) return false;
    if (item != -1 && (!chosen || item < 0 || static_cast<size_t>(item) >= ItemCount(*chosen))) return false;
    m_selectedTrack = track;
    m_selectedItem = item;
    return true;
}

bool SequencerScreen::DeleteSelectedItem() {
    SequenceTrack* track = Track(m_selectedTrack);
    if (!track || m_selectedItem < 0 || static_cast<size_t>(m_selectedItem) >= ItemCount(*track)) return false;
    const auto at = static_cast<std::ptrdiff_t>(m_selectedItem);
    switch (track->kind) {
        case 0: track->transformKeys.erase(track->transformKeys.begin() + at); break;
        case 1: track->propertyKeys.erase(track->propertyKeys.begin() + at); break;
        case 2: track->audioSections.erase(track->audioSections.begin() + at); break;
        case 3: track->eventKeys.erase(track->eventKeys.begin() + at); break;
        case 4: track->cameraCuts.erase(track->cameraCuts.begin() + at); break;
        case 5: track->subsequences.erase(track->subsequences.begin() + at); break;
        default: return false;
    }
    m_selectedItem = -1;
    MarkDirty();
    return true;
}

void SequencerScreen::SetDuration(float seconds) {
    if (!m_document) return;
    m_document->duration = gameplay::ClampSequenceDuration(seconds);
    MarkDirty();
}

void SequencerScreen::SetFps(float fps) {
    if (!m_document) return;
    m_document->fps = gameplay::ClampSequenceFps(fps);
    MarkDirty();
}

std::string SequencerScreen::TimeText() const {
    const float duration = m_document ? m_document->duration : 0.0f;
    const float fps = m_document ? m_document->fps : 0.0f;
    char text[80];
    std::snprintf(text, sizeof(text), "%.2fs / %.2fs (frame %u/%u)", static_cast<double>(m_preview.time),
                  static_cast<double>(duration), gameplay::SequenceFrameAt(m_preview.time, fps),
                  gameplay::SequenceFrameAt(duration, fps));
    return text;
}

std::string SequencerScreen::Describe() const {
    if (!m_document) return "no document";
    std::string out = std::to_string(m_document->tracks.size()) + " tracks, " + TimeText() + ", " +
                      (m_preview.playing ? "playing" : "stopped") + (m_preview.loop ? ", looping" : "") + ", selected " +
                      std::to_string(m_selectedTrack) + "/" + std::to_string(m_selectedItem) + (IsDirty() ? ", modified" : "");
    return out;
}

void SequencerScreen::Draw(EditorContext& context, ui::Gui& gui) {
    m_world = context.World();
    AssetEditorScreen::Draw(context, gui);
}

void SequencerScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_document) NewDocument();
    // A fixed step per drawn frame, so a preview plays the same on any machine.
    if (m_world) m_preview.Tick(kSequencePreviewStep, *m_world);
    const float W = gui.displayWidth, H = gui.displayHeight;
    if (DrawVFXScreenHeader(gui, *this, "##SeqHdr", "Sequencer", 420.0f)) return;
    // The header's Close may have closed the screen.
    if (!IsOpen() || !m_document) return;
    const float mainWidth = std::max(W - kPropsWidth, 1.0f);
    const float header = VFXScreenHeaderHeight(gui, "Sequencer");
    // The rows grow with the UI scale; so does their room.
    const float transport = kTransportHeight * std::max(gui.uiScale * gui.dpiScale, 1.0f);
    DrawTransport(gui, {0.0f, header, mainWidth, transport});
    DrawOutliner(gui, {0.0f, header + transport, mainWidth, std::max(H - header - transport, 1.0f)});
    DrawProperties(gui, {W - kPropsWidth, header, kPropsWidth, std::max(H - header, 1.0f)});
}

void SequencerScreen::DrawTransport(ui::Gui& gui, const ui::Rect& area) {
    LevelSequence& sequence = *m_document;
    gui.Begin("##SeqTransport", area, kBorderless);
    const bool playing = m_preview.playing;
    if (playing) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), gui.StyleColorOf(ui::StyleColor::Accent));
    const bool toggle = gui.SizedButton(playing ? "Pause" : "Play", {72.0f, 24.0f});
    if (playing) gui.PopStyleColor();
    if (toggle) m_preview.playing = !playing;
    gui.SameLine();
    if (HeaderButton(gui, "Stop", 60.0f, 24.0f)) {
        m_preview.playing = false;
        m_preview.time = 0.0f;
        m_preview.ResetPlaybackState();
    }
    // At least 38 wide, wider when the font would cut the caption.
    const float stepWidth = std::max(38.0f, gui.CalcTextSize(">>|", gui.style.fontSize).x + 2.0f * gui.style.framePaddingX);
    gui.SameLine();
    if (gui.SizedButton("|<<", {stepWidth, 24.0f})) m_preview.StepFrames(-1);
    gui.SameLine();
    if (gui.SizedButton(">>|", {stepWidth, 24.0f})) m_preview.StepFrames(1);
    gui.SameLineAt(std::max(280.0f, 8.0f + 72.0f + HeaderButtonWidth(gui, "Stop", 60.0f) + 2.0f * stepWidth +
                                        4.0f * gui.style.sameLineSpacing));
    (void)gui.Checkbox("Loop", &m_preview.loop);

    // The time after the bar keeps its room at any scale.
    const std::string time = TimeText();
    const float timeWidth = gui.CalcTextSize(time, gui.style.fontSize).x;
    gui.SetNextItemWidth(std::max(std::min(area.w - 360.0f, area.w - 2.0f * gui.style.windowPaddingX - gui.style.sameLineSpacing - timeWidth), 40.0f));
    float scrub = m_preview.time;
    if (gui.SliderFloat("##scrub", &scrub, 0.0f, sequence.duration)) m_preview.Seek(scrub);
    gui.SameLine();
    gui.Text(time);

    gui.Spacing();
    // Captions before the fields: a field's own label shares its width and would be cut.
    float duration = sequence.duration;
    gui.Text("Duration (s)");
    gui.SameLine();
    if (CaptionedNumberField(gui, "##Duration (s)", &duration, 0.1f, 52.0f)) SetDuration(duration);
    gui.SameLine();
    gui.Text("FPS");
    gui.SameLine();
    float fps = sequence.fps;
    if (CaptionedNumberField(gui, "##FPS", &fps, 1.0f, 46.0f)) SetFps(fps);
    gui.SameLine();
    gui.Text("Zoom (px/s)");
    gui.SameLine();
    gui.SetNextItemWidth(160.0f);
    (void)gui.SliderFloat("##Zoom (px/s)", &m_pixelsPerSecond, 10.0f, 400.0f);
    m_pixelsPerSecond = std::clamp(m_pixelsPerSecond, 10.0f, 400.0f);
    gui.End();
}

void SequencerScreen::DrawOutliner(ui::Gui& gui, const ui::Rect& area) {
    LevelSequence& sequence = *m_document;
    gui.Begin("##SeqOutliner", {area.x, area.y, kListWidth, area.h}, kBorderless);
    gui.Text("Tracks");
    // As many to a line as the list's width holds, so none falls outside it.
    const float right = area.x + kListWidth - gui.style.windowPaddingX;
    float lineEnd = area.x;
    for (uint8_t kind = 0; kind < 6; ++kind) {
        const std::string label = std::string("+ ") + gameplay::SequenceTrackTypeName(kind);
        const float width = gui.CalcTextSize(label, gui.style.fontSize).x + 2.0f * gui.style.framePaddingX;
        if (kind && lineEnd + gui.style.sameLineSpacing + width <= right) {
            gui.SameLine();
            lineEnd += gui.style.sameLineSpacing + width;
        } else {
            lineEnd = gui.GetCursorScreenPos().x + width;
        }
        if (gui.Button(label)) (void)AddTrack(kind);
    }
    gui.Separator();
    char label[160];
    const float bottom = area.y + area.h;
    // Each row leaves its end to its delete button.
    const float deleteWidth = gui.CalcTextSize("X").x + 2.0f * gui.style.framePaddingX;
    const float rowWidth = std::max(gui.GetAvailableRegion().x - deleteWidth - gui.style.sameLineSpacing, 1.0f);
    for (size_t i = 0; i < sequence.tracks.size(); ++i) {
        // No scrolling: rows below the panel are not listed (a file may hold any number).
        if (gui.GetCursorScreenPos().y > bottom) break;
        const SequenceTrack& track = sequence.tracks[i];
        const int index = static_cast<int>(i);
        std::snprintf(label, sizeof(label), "%s [%s] -> %s##t%d", track.name.c_str(), gameplay::SequenceTrackTypeName(track.kind),
                      track.target.empty() ? "(no target)" : track.target.c_str(), index);
        if (gui.Selectable(label, index == m_selectedTrack, 0, {rowWidth, 0.0f})) {
            m_selectedTrack = index;
            m_selectedItem = -1;
        }
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##td%d", index);
        if (gui.Button(label)) {
            (void)DeleteTrack(index);
            break;
        }
    }
    gui.End();

    const ui::Rect T{area.x + kListWidth, area.y, std::max(area.w - kListWidth, 1.0f), area.h};
    ui::UIDrawContext& draw = gui.drawList;
    draw.PushScrollingClipRect(T);
    draw.FillRect(T, {0.06f, 0.07f, 0.1f, 1.0f});
    // Only the seconds that land inside the timeline: a long sequence must not walk its whole length.
    const double lastWhole = std::ceil(static_cast<double>(sequence.duration));
    const double lastVisible = std::floor(static_cast<double>(T.w) / static_cast<double>(m_pixelsPerSecond));
    const int lastSecond = static_cast<int>(std::clamp(std::min(lastWhole, lastVisible), -1.0, 100000.0));
    for (int s = 0; s <= lastSecond; ++s) {
        const float x = T.x + static_cast<float>(s) * m_pixelsPerSecond;
        if (x < T.x || x > T.x + T.w) continue;
        draw.DrawLine({x, T.y + T.h}, {x, T.y}, {0.2f, 0.22f, 0.28f, 1.0f}, 1.0f);
        char text[24];
        std::snprintf(text, sizeof(text), "%ds", s);
        draw.DrawText(text, {x + 2.0f, T.y + 2.0f}, 12.0f, {0.6f, 0.65f, 0.75f, 1.0f});
    }
    const float playhead = T.x + m_preview.time * m_pixelsPerSecond;
    if (playhead >= T.x && playhead <= T.x + T.w) draw.DrawLine({playhead, T.y}, {playhead, T.y + T.h}, {1.0f, 0.85f, 0.3f, 0.9f}, 2.0f);
    for (size_t i = 0; i < sequence.tracks.size(); ++i) {
        const float top = T.y + kRulerHeight + kRowPitch * static_cast<float>(i);
        if (top > T.y + T.h) break;
        DrawTrackRow(gui, T, static_cast<int32_t>(i), top);
    }
    draw.PopClipRect();

    const ui::GuiInput& in = gui.input;
    if (in.mousePressed[0] && in.mouseY >= T.y && in.mouseY <= T.y + kRulerHeight && in.mouseX >= T.x && in.mouseX <= T.x + T.w)
        m_preview.Seek((in.mouseX - T.x) / m_pixelsPerSecond);
    if (in.mouseReleased[0]) m_draggingKey = false;
}

void SequencerScreen::DrawTrackRow(ui::Gui& gui, const ui::Rect& T, int32_t index, float y) {
    SequenceTrack* track = Track(index);
    if (!track) return;
    const LevelSequence& sequence = *m_document;
    ui::UIDrawContext& draw = gui.drawList;
    const ui::GuiInput& in = gui.input;
    const bool wasSelected = index == m_selectedTrack;
    const bool inRow = in.mouseY >= y && in.mouseY <= y + kRowHeight && in.mouseX >= T.x && in.mouseX <= T.x + T.w;
    const float pps = m_pixelsPerSecond;
    auto xOf = [&](float t) { return T.x + t * pps; };
    const float mouseTime = (in.mouseX - T.x) / pps;
    draw.FillRect({T.x, y, T.w, kRowHeight}, wasSelected ? ui::Color{0.13f, 0.15f, 0.2f, 1.0f} : ui::Color{0.1f, 0.11f, 0.14f, 1.0f});
    const ui::Color kindColor = SequencerTrackColor(track->kind);
    const size_t count = ItemCount(*track);
    if (IsSectionKind(track->kind)) {
        for (size_t j = 0; j < count; ++j) {
            const auto [start, end] = SectionSpan(*track, j);
            const float x0 = xOf(start), x1 = xOf(end);
            const bool selected = wasSelected && static_cast<int32_t>(j) == m_selectedItem;
            ui::Color c = selected ? ui::Color{1.0f, 0.85f, 0.3f, 0.85f} : kindColor;
            if (!selected) c.a = 0.55f;
            if (x1 >= T.x && x0 <= T.x + T.w) draw.FillRoundedRect({x0, y + 4.0f, std::max(x1 - x0, 2.0f), 18.0f}, c, 3.0f);
            if (in.mousePressed[0] && inRow && in.mouseX >= x0 && in.mouseX <= x1) {
                m_selectedTrack = index;
                m_selectedItem = static_cast<int32_t>(j);
            }
        }
    } else if (IsKeyKind(track->kind)) {
        for (size_t j = 0; j < count; ++j) {
            const float x = xOf(KeyTime(*track, j));
            const bool selected = wasSelected && static_cast<int32_t>(j) == m_selectedItem;
            if (x + 4.0f >= T.x && x - 4.0f <= T.x + T.w)
                draw.FillRoundedRect({x - 4.0f, y + 4.0f, 8.0f, 18.0f}, selected ? kHighlight : kindColor, 3.0f);
            if (in.mousePressed[0] && inRow && std::fabs(in.mouseX - x) <= 4.0f) {
                m_selectedTrack = index;
                m_selectedItem = static_cast<int32_t>(j);
                m_draggingKey = true;
            }
        }
        if (m_draggingKey && index == m_selectedTrack && m_selectedItem >= 0 && static_cast<size_t>(m_selectedItem) < count) {
            KeyTime(*track, static_cast<size_t>(m_selectedItem)) = std::clamp(mouseTime, 0.0f, sequence.duration);
            MarkDirty();
        }
    }
    if (wasSelected && in.mousePressed[1] && inRow) (void)AddItemAt(index, mouseTime);
}

void SequencerScreen::DrawProperties(ui::Gui& gui, const ui::Rect& area) {
    gui.Begin("##SeqProps", area, kBorderless);
    gui.Text("Properties");
    gui.Separator();
    SequenceTrack* track = Track(m_selectedTrack);
    if (!track) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), kDimText);
        gui.TextWrapped("(no track selected)");
        gui.PopStyleColor();
        gui.End();
        return;
    }
    bool changed = false;
    changed |= EditText(gui, "Name", track->name, 64);
    changed |= EditText(gui, "Target Entity", track->target, 64);
    changed |= gui.Checkbox("Enabled", &track->enabled);
    gui.Separator();
    const size_t count = ItemCount(*track);
    const bool has = m_selectedItem >= 0 && static_cast<size_t>(m_selectedItem) < count;
    const size_t j = has ? static_cast<size_t>(m_selectedItem) : 0;
    bool remove = false;
    switch (track->kind) {
        case 0:
            if (!has) {
                gui.TextColored(kDimText, "Right-click on the row to add a key.");
                break;
            }
            {
                gameplay::SequenceTransformKey& key = track->transformKeys[j];
                changed |= gui.DragFloat("Time", &key.time, 0.05f);
                changed |= gui.DragFloat("Pos X", &key.position.x, 0.1f);
                changed |= gui.DragFloat("Pos Y", &key.position.y, 0.1f);
                changed |= gui.DragFloat("Pos Z", &key.position.z, 0.1f);
                changed |= gui.DragFloat("Scale X", &key.scale.x, 0.05f);
                changed |= gui.DragFloat("Scale Y", &key.scale.y, 0.05f);
                changed |= gui.DragFloat("Scale Z", &key.scale.z, 0.05f);
                remove = gui.Button("Delete key");
            }
            break;
        case 1:
            changed |= EditText(gui, "Property name", track->propertyPath, 64);
            if (has) {
                changed |= gui.DragFloat("Time", &track->propertyKeys[j].time, 0.05f);
                changed |= gui.DragFloat("Value", &track->propertyKeys[j].value, 0.05f);
                remove = gui.Button("Delete key");
            }
            break;
        case 2:
            if (has) {
                gameplay::SequenceAudioSection& s = track->audioSections[j];
                changed |= gui.DragFloat("Start (s)", &s.start, 0.05f);
                changed |= gui.DragFloat("End (s)", &s.end, 0.05f);
                changed |= gui.SliderFloat("Volume", &s.volume, 0.0f, 1.0f);
                changed |= EditText(gui, "Clip path", s.clip, 256);
                remove = gui.Button("Delete section");
            }
            break;
        case 3:
            if (has) {
                changed |= gui.DragFloat("Time", &track->eventKeys[j].time, 0.05f);
                changed |= EditText(gui, "Event name", track->eventKeys[j].name, 64);
                remove = gui.Button("Delete key");
            }
            break;
        case 4:
            if (has) {
                gameplay::SequenceCameraCutSection& s = track->cameraCuts[j];
                changed |= gui.DragFloat("Start (s)", &s.start, 0.05f);
                changed |= gui.DragFloat("End (s)", &s.end, 0.05f);
                changed |= EditText(gui, "Camera entity", s.camera, 64);
                remove = gui.Button("Delete section");
            }
            break;
        case 5:
            if (has) {
                gameplay::SequenceSubsequenceSection& s = track->subsequences[j];
                changed |= gui.DragFloat("Start (s)", &s.start, 0.05f);
                changed |= gui.DragFloat("End (s)", &s.end, 0.05f);
                changed |= gui.DragFloat("Time scale", &s.timeScale, 0.05f);
                changed |= EditText(gui, "Asset path", s.path, 256);
                remove = gui.Button("Delete section");
            }
            break;
        default: break;
    }
    if (changed) MarkDirty();
    if (remove) (void)DeleteSelectedItem();
    gui.End();
}

std::string SequencerScreen::SetField(const std::string& field, const std::string& value) {
    SequenceTrack* track = Track(m_selectedTrack);
    if (!track) return "editor.sequencer: select a track first";
    if (field == "name" || field == "target") {
        (field == "name" ? track->name : track->target) = value.substr(0, 63);
    } else if (field == "enabled" && (value == "on" || value == "off")) {
        track->enabled = value == "on";
    } else if (field == "prop" && track->kind == 1) {
        track->propertyPath = value.substr(0, 63);
    } else {
        const size_t count = ItemCount(*track);
        if (m_selectedItem < 0 || static_cast<size_t>(m_selectedItem) >= count) return "editor.sequencer: select a key or section first";
        const size_t j = static_cast<size_t>(m_selectedItem);
        // The value as numbers, when every word is one.
        std::vector<float> numbers;
        std::vector<std::string> words;
        for (size_t from = 0; from < value.size();) {
            const size_t space = std::min(value.find(' ', from), value.size());
            if (space > from) words.push_back(value.substr(from, space - from));
            from = space + 1;
        }
        for (const std::string& word : words) {
            float number = 0.0f;
            if (!ParseConsoleFloat(word, number)) {
                numbers.clear();
                break;
            }
            numbers.push_back(number);
        }
        const bool one = numbers.size() == 1, three = numbers.size() == 3;
        if (field == "time" && one && IsKeyKind(track->kind)) {
            KeyTime(*track, j) = numbers[0];
        } else if (field == "pos" && three && track->kind == 0) {
            track->transformKeys[j].position = {numbers[0], numbers[1], numbers[2]};
        } else if (field == "scale" && three && track->kind == 0) {
            track->transformKeys[j].scale = {numbers[0], numbers[1], numbers[2]};
        } else if (field == "value" && one && track->kind == 1) {
            track->propertyKeys[j].value = numbers[0];
        } else if (field == "event" && track->kind == 3) {
            track->eventKeys[j].name = value.substr(0, 63);
        } else if ((field == "start" || field == "end") && one && IsSectionKind(track->kind)) {
            float& edge = track->kind == 2   ? (field == "start" ? track->audioSections[j].start : track->audioSections[j].end)
                          : track->kind == 4 ? (field == "start" ? track->cameraCuts[j].start : track->cameraCuts[j].end)
                                             : (field == "start" ? track->subsequences[j].start : track->subsequences[j].end);
            edge = numbers[0];
        } else if (field == "volume" && one && track->kind == 2) {
            track->audioSections[j].volume = std::clamp(numbers[0], 0.0f, 1.0f);
        } else if (field == "clip" && track->kind == 2) {
            track->audioSections[j].clip = value.substr(0, 255);
        } else if (field == "camera" && track->kind == 4) {
            track->cameraCuts[j].camera = value.substr(0, 63);
        } else if (field == "timescale" && one && track->kind == 5) {
            track->subsequences[j].timeScale = numbers[0];
        } else if (field == "path" && track->kind == 5) {
            track->subsequences[j].path = value.substr(0, 255);
        } else {
            return std::string("editor.sequencer: a ") + gameplay::SequenceTrackTypeName(track->kind) + " track has no field " + field +
                   " taking " + value;
        }
    }
    MarkDirty();
    return "set " + field;
}

std::vector<EditorConsoleCommand> SequencerScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Paths typed at the console stay inside the project folder; empty when refused, with `reply` saying why.
    auto projectPath = [](const Call& call, std::string& reply) {
        const std::string typed = call.Rest();
        if (typed.empty()) return typed;
        std::string path = ConsoleProjectPath(typed);
        if (const std::string why = ConsolePathRefusal(path); !why.empty()) {
            core::Log<"Editor">(core::LogLevel::Warning, "Level Sequence: path '{}' refused: {}", typed, why);
            reply = "editor.sequencer: refused '" + typed + "': " + why;
        }
        return path;
    };
    auto open = [this, projectPath](const Call& call) -> std::string {
        const bool fresh = call.args[0] == "new";
        std::string refused;
        const std::string path = fresh ? std::string() : projectPath(call, refused);
        if (!refused.empty()) return refused;
        if (fresh && call.args.size() != 1) return call.usage;
        m_world = call.context.World();
        (void)Open(call.context, path, false);
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
        return "opened " + (Path().empty() ? std::string("(unsaved)") : Path()) + " (" + Describe() + ")";
    };
    // A word with one number after it.
    auto numeric = [](const Call& call, float& number) { return call.args.size() == 2 && ParseConsoleFloat(call.args[1], number); };
    auto addTrack = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        for (uint8_t kind = 0; kind < 6; ++kind)
            if (call.args[1] == gameplay::SequenceTrackTypeName(kind)) return "added track " + std::to_string(AddTrack(kind));
        return "editor.sequencer: no track kind " + call.args[1];
    };
    auto deleteTrack = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        int32_t index = -1;
        if (!ParseIndex(call.args[1], index) || !DeleteTrack(index)) return "editor.sequencer: no track " + call.args[1];
        return "deleted track " + call.args[1] + " (" + Describe() + ")";
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 2 && args.size() != 3) return call.usage;
        int32_t track = -1, item = -1;
        if (!ParseIndex(args[1], track) || (args.size() == 3 && !ParseIndex(args[2], item)) || !Select(track, item))
            return "editor.sequencer: nothing to select at " + call.Rest();
        return "selected " + std::to_string(m_selectedTrack) + "/" + std::to_string(m_selectedItem);
    };
    auto addKey = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        const int32_t item = AddItemAt(m_selectedTrack, number);
        if (item < 0) return "editor.sequencer: select a track first";
        m_selectedItem = item;
        return "added item " + std::to_string(item) + " to track " + std::to_string(m_selectedTrack);
    };
    auto deleteKey = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        return DeleteSelectedItem() ? "deleted" : "editor.sequencer: nothing selected";
    };
    auto set = [this](const Call& call) -> std::string {
        if (call.args.size() < 3) return call.usage;
        return SetField(call.args[1], call.Rest(2));
    };
    auto duration = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        SetDuration(number);
        return "duration " + std::to_string(m_document->duration);
    };
    auto fps = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        SetFps(number);
        return "fps " + std::to_string(m_document->fps);
    };
    auto zoom = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        m_pixelsPerSecond = std::clamp(number, 10.0f, 400.0f);
        return "zoom " + std::to_string(m_pixelsPerSecond);
    };
    // The preview's transport words answer with the state they leave.
    auto transport = [this, numeric](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        const std::string& verb = args[0];
        float number = 0.0f;
        const bool hasNumber = numeric(call, number);
        if (verb == "play" && args.size() == 1) m_preview.playing = true;
        else if (verb == "pause" && args.size() == 1) m_preview.playing = false;
        else if (verb == "stop" && args.size() == 1) {
            m_preview.playing = false;
            m_preview.time = 0.0f;
            m_preview.ResetPlaybackState();
        } else if (verb == "loop" && args.size() == 2 && (args[1] == "on" || args[1] == "off")) m_preview.loop = args[1] == "on";
        else if (verb == "step" && hasNumber && std::fabs(number) <= 1.0e6f) m_preview.StepFrames(static_cast<int>(number));
        else if (verb == "scrub" && hasNumber) m_preview.Seek(number);
        else return call.usage;
        return Describe();
    };
    auto state = [this](const Call& call) { return call.args.size() == 1 ? Describe() : call.usage; };
    // A refused path is answered before a closed sequencer.
    auto save = [this, projectPath](const Call& call) -> std::string {
        std::string refused;
        const std::string path = projectPath(call, refused);
        if (!refused.empty()) return refused;
        if (!IsOpen() || !m_document) return "the sequencer is not open";
        return SaveToFile(path) ? "saved " + Path() : std::string("not saved");
    };
    AssetEditorVerb close = CloseVerb();
    close.run = [this](const Call& call) { return call.args.size() == 1 ? RequestCloseReply() : call.usage; };
    AssetEditorVerbTable table{
        "editor.sequencer",
        "Make, preview and save a level sequence as the Sequencer does: editor.sequencer open|addtrack|select|addkey|set|play|save|close.",
        "the sequencer is not open",
        {{"open", "[path]", open, true},
         {"new", "", open, true},
         {"addtrack", "<Transform|Property|Audio|Event|CameraCut|Subsequence>", addTrack},
         {"deltrack", "<track>", deleteTrack},
         {"select", "<track> [item]", select},
         {"addkey", "<seconds>", addKey},
         {"delkey", "", deleteKey},
         {"set", "<field> <value>", set},
         {"duration", "<s>", duration},
         {"fps", "<n>", fps},
         {"play", "", transport},
         {"pause", "", transport},
         {"stop", "", transport},
         {"loop", "on|off", transport},
         {"step", "<frames>", transport},
         {"scrub", "<seconds>", transport},
         {"zoom", "<px/s>", zoom},
         {"state", "", state},
         {"save", "[path]", save, true},
         std::move(close)},
        {}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
