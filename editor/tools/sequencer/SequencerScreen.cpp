/*
 * Draws a level sequence as a transport bar, a track list, a timeline and a properties column, and
 * turns mouse and field input into edits of it. Each drawn frame first ticks the preview player,
 * then draws the areas, which act on input while they draw. Adding and deleting go through the
 * screen's own methods, which ask the document and mark the screen modified on success; property
 * fields and key dragging write into the track directly and mark it themselves. Tracks and entries
 * are referred to by index, with -1 for none, so a selection is checked against the current counts
 * before it is used.
 */
#include "editor/tools/sequencer/SequencerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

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
// The playhead and a selected section spell out the same red, green and blue with their own alpha,
// so a new highlight colour has to be set there too.
constexpr ui::Color kHighlight{1.0f, 0.85f, 0.3f, 1.0f};

// A text field over a string: the buffer keeps at most `capacity` - 1 bytes.
bool EditText(ui::Gui& gui, const char* label, std::string& value, size_t capacity) {
    // The string is written back only after an edit, so one longer than the buffer stays whole in
    // the document until its field is changed. With a capacity of 64 an edited text keeps at most
    // 63 bytes, the length at which the console's "set" cuts as well.
    std::vector<char> buffer(capacity, '\0');
    CopyToFixedBuffer(buffer.data(), capacity, value);
    if (!gui.InputText(label, buffer.data(), static_cast<uint32_t>(capacity))) return false;
    value = FixedBufferText(buffer.data(), capacity);
    return true;
}

}  // namespace

// The cases use the same kind numbers as the switch in DrawProperties. Alpha is 1 here;
// DrawTrackRow lowers it to 0.55 for sections that are not selected.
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

nlohmann::json SequencerScreen::Serialize() const { return m_document.ToJson(); }

// The document is read in full before anything is replaced, so a failed read leaves the old
// sequence, the selection and the preview as they were.
bool SequencerScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    std::unique_ptr<LevelSequence> read = SequenceDocument::Read(document, why);
    if (!read) return false;
    Replace(std::move(read));
    return true;
}

void SequencerScreen::NewDocument() { Replace(std::make_unique<LevelSequence>()); }

void SequencerScreen::Replace(std::unique_ptr<LevelSequence> next) {
    // The player moves to the new sequence before the old one is freed.
    m_preview.SetSequence(next.get());
    // Entities looked up for the old sequence must not be used for the tracks of the new one.
    m_preview.entityCache.clear();
    // Moving the unique_ptr does not move the sequence itself, so the raw pointer handed to the
    // player above still points at it. After this line `next` is null.
    m_document.Hold(std::move(next));
    // Old indices mean nothing in the new sequence, and a drag left on would go on writing key
    // times.
    m_selectedTrack = -1;
    m_selectedItem = -1;
    m_draggingKey = false;
}

int32_t SequencerScreen::AddTrack(uint8_t kind) {
    const int32_t index = m_document.AddTrack(kind);
    // An index below 0 means nothing was added, so the document is not marked modified. The new
    // track goes at the end, which leaves the existing indices and the selection valid.
    if (index >= 0) MarkDirty();
    return index;
}

bool SequencerScreen::DeleteTrack(int32_t index) {
    if (!m_document.DeleteTrack(index)) return false;
    if (index == m_selectedTrack) {
        // The item index counts entries of the deleted track, so it goes together with the track
        // index.
        m_selectedTrack = -1;
        m_selectedItem = -1;
    }
    MarkDirty();
    return true;
}

int32_t SequencerScreen::AddItemAt(int32_t index, float seconds) {
    const int32_t item = m_document.AddItemAt(index, seconds);
    if (item >= 0) MarkDirty();
    return item;
}

// Both indices are tested before either is stored, so a refusal changes nothing. Select(-1, -1)
// clears the selection, Select(1, -1) takes track 1 with no entry, and Select(-1, 0) is refused
// because an entry needs a track.
bool SequencerScreen::Select(int32_t track, int32_t item) {
    const SequenceTrack* chosen = m_document.Track(track);
    if (track != -1 && !chosen) return false;
    if (item != -1 && (!chosen || item < 0 || static_cast<size_t>(item) >= SequenceDocument::ItemCount(*chosen))) return false;
    m_selectedTrack = track;
    m_selectedItem = item;
    return true;
}

bool SequencerScreen::DeleteSelectedItem() {
    if (!m_document.DeleteItem(m_selectedTrack, m_selectedItem)) return false;
    // The entry behind the deleted one may now have its index; without this line a second delete
    // would remove that one unasked. The track stays selected.
    m_selectedItem = -1;
    MarkDirty();
    return true;
}

void SequencerScreen::SetDuration(float seconds) {
    if (m_document.SetDuration(seconds)) MarkDirty();
}

void SequencerScreen::SetFps(float fps) {
    if (m_document.SetFps(fps)) MarkDirty();
}

// Without a sequence the duration and frame rate count as 0. The preview's time comes from the
// player, not from the document.
std::string SequencerScreen::TimeText() const {
    const LevelSequence* sequence = m_document.Sequence();
    const float duration = sequence ? sequence->duration : 0.0f;
    const float fps = sequence ? sequence->fps : 0.0f;
    char text[80];
    // snprintf cuts at 79 characters, so very large times cannot overrun the buffer.
    std::snprintf(text, sizeof(text), "%.2fs / %.2fs (frame %u/%u)", static_cast<double>(m_preview.time),
                  static_cast<double>(duration), gameplay::SequenceFrameAt(m_preview.time, fps),
                  gameplay::SequenceFrameAt(duration, fps));
    return text;
}

// Gives for example "2 tracks, 0.00s / 5.00s (frame 0/150), stopped, selected 0/-1, modified",
// where 0/-1 is track 0 with no entry. The console's transport, open, deltrack and state replies
// are built from it.
std::string SequencerScreen::Describe() const {
    if (!m_document.Sequence()) return "no document";
    std::string out = std::to_string(m_document.Sequence()->tracks.size()) + " tracks, " + TimeText() + ", " +
                      (m_preview.playing ? "playing" : "stopped") + (m_preview.loop ? ", looping" : "") + ", selected " +
                      std::to_string(m_selectedTrack) + "/" + std::to_string(m_selectedItem) + (IsDirty() ? ", modified" : "");
    return out;
}

void SequencerScreen::Draw(EditorContext& context, ui::Gui& gui) {
    // Stored before the base class draws, so that a preview tick during this draw uses the world
    // of this frame.
    m_world = context.World();
    AssetEditorScreen::Draw(context, gui);
}

void SequencerScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // An open screen without a document gets an empty one, because DrawTransport and DrawOutliner
    // dereference the sequence without a test.
    if (!m_document.Sequence()) NewDocument();
    // A fixed step per drawn frame, so a preview plays the same on any machine.
    if (m_world) m_preview.Tick(kSequencePreviewStep, *m_world);
    const float W = gui.displayWidth, H = gui.displayHeight;
    if (DrawVFXScreenHeader(gui, *this, "##SeqHdr", "Sequencer", 420.0f)) return;
    // The header's Close may have closed the screen.
    if (!IsOpen() || !m_document.Sequence()) return;
    // The properties column has a fixed width and the rest shares what remains: on a display 1280
    // wide the main part is 1000, of which the track list takes 260 and the timeline 740. The
    // lower limits of 1 keep sizes positive in a tiny window.
    const float mainWidth = std::max(W - kPropsWidth, 1.0f);
    const float header = VFXScreenHeaderHeight(gui, "Sequencer");
    // The rows grow with the UI scale; so does their room.
    const float transport = kTransportHeight * std::max(gui.uiScale * gui.dpiScale, 1.0f);
    DrawTransport(gui, {0.0f, header, mainWidth, transport});
    DrawOutliner(gui, {0.0f, header + transport, mainWidth, std::max(H - header - transport, 1.0f)});
    DrawProperties(gui, {W - kPropsWidth, header, kPropsWidth, std::max(H - header, 1.0f)});
}

void SequencerScreen::DrawTransport(ui::Gui& gui, const ui::Rect& area) {
    LevelSequence& sequence = *m_document.Sequence();
    gui.Begin("##SeqTransport", area, kBorderless);
    // The state is copied so that the style push and pop below agree; the button's toggle is
    // applied only after the pop.
    const bool playing = m_preview.playing;
    if (playing) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), gui.StyleColorOf(ui::StyleColor::Accent));
    const bool toggle = gui.SizedButton(playing ? "Pause" : "Play", {72.0f, 24.0f});
    if (playing) gui.PopStyleColor();
    if (toggle) m_preview.playing = !playing;
    gui.SameLine();
    if (HeaderButton(gui, "Stop", 60.0f, 24.0f)) {
        // Stop goes back to time 0 and drops the player's playback state, while Pause only halts
        // it. The loop setting is kept. The console's "stop" repeats these three steps.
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
    // Loop starts at 280 or after the buttons before it, whichever is further right. With Stop at
    // 60 and the step buttons at 38 the sum is 8 + 72 + 60 + 76 = 216 plus four spacings, so 280
    // holds until a spacing exceeds 16.
    gui.SameLineAt(std::max(280.0f, 8.0f + 72.0f + HeaderButtonWidth(gui, "Stop", 60.0f) + 2.0f * stepWidth +
                                        4.0f * gui.style.sameLineSpacing));
    (void)gui.Checkbox("Loop", &m_preview.loop);

    // The time after the bar keeps its room at any scale.
    const std::string time = TimeText();
    const float timeWidth = gui.CalcTextSize(time, gui.style.fontSize).x;
    // The smaller of two widths is taken, but never under 40. In an area 1000 wide with padding
    // and spacing of 8, a time text of 300 leaves 676, so the 640 of the first term wins; a text
    // of 400 leaves 576, and the slider shrinks to that.
    gui.SetNextItemWidth(std::max(std::min(area.w - 360.0f, area.w - 2.0f * gui.style.windowPaddingX - gui.style.sameLineSpacing - timeWidth), 40.0f));
    // The slider works on a copy, so the player's time changes through Seek and only when the
    // slider was moved.
    float scrub = m_preview.time;
    if (gui.SliderFloat("##scrub", &scrub, 0.0f, sequence.duration)) m_preview.Seek(scrub);
    gui.SameLine();
    gui.Text(time);

    gui.Spacing();
    // Captions before the fields: a field's own label shares its width and would be cut.
    float duration = sequence.duration;
    gui.Text("Duration (s)");
    gui.SameLine();
    // The field edits a copy too: SetDuration passes it to the document, which holds it to its
    // bounds, and the next frame shows the value that was kept. The frame rate works the same way.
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
    // The timeline divides by this value to turn pixels into seconds, so it must stay above 0. The
    // console's "zoom" uses the same limits.
    m_pixelsPerSecond = std::clamp(m_pixelsPerSecond, 10.0f, 400.0f);
    gui.End();
}

void SequencerScreen::DrawOutliner(ui::Gui& gui, const ui::Rect& area) {
    LevelSequence& sequence = *m_document.Sequence();
    gui.Begin("##SeqOutliner", {area.x, area.y, kListWidth, area.h}, kBorderless);
    gui.Text("Tracks");
    // As many to a line as the list's width holds, so none falls outside it.
    const float right = area.x + kListWidth - gui.style.windowPaddingX;
    // The right edge of the last button placed, in screen coordinates like `right`. With area.x at
    // 0, padding and spacing of 8 and buttons 100 wide, `right` is 252: the first button ends at
    // 108, the second at 216, and the third would end at 324, so it opens a new line.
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
        // Adding may reallocate the track vector. The row loop below takes its references
        // afterwards, so none of them is left dangling.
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
        // The index goes into the label so that tracks with equal name, kind and target do not
        // share one.
        std::snprintf(label, sizeof(label), "%s [%s] -> %s##t%d", track.name.c_str(), gameplay::SequenceTrackTypeName(track.kind),
                      track.target.empty() ? "(no target)" : track.target.c_str(), index);
        if (gui.Selectable(label, index == m_selectedTrack, 0, {rowWidth, 0.0f})) {
            m_selectedTrack = index;
            // An item index counts entries of one track, so it cannot carry over to another.
            m_selectedItem = -1;
        }
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##td%d", index);
        if (gui.Button(label)) {
            (void)DeleteTrack(index);
            // `track` and the loop's position no longer fit the vector once an element is gone;
            // the remaining rows are listed again in the next frame.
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
    // Clamped as a double before the cast, since converting a value outside int's range is
    // undefined. A duration of 4.2 s in a timeline 600 wide at 60 px/s gives min(5, 10) = 5, so
    // lines are drawn for 0 to 5. The lower limit of -1 makes the loop draw nothing.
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
        // Rows start below the ruler: track 2 has its top at 22 + 2 * 28 = 78 under the timeline's
        // top. The first row past the bottom ends the loop, as all later ones lie lower still.
        const float top = T.y + kRulerHeight + kRowPitch * static_cast<float>(i);
        if (top > T.y + T.h) break;
        DrawTrackRow(gui, T, static_cast<int32_t>(i), top);
    }
    draw.PopClipRect();

    const ui::GuiInput& in = gui.input;
    if (in.mousePressed[0] && in.mouseY >= T.y && in.mouseY <= T.y + kRulerHeight && in.mouseX >= T.x && in.mouseX <= T.x + T.w)
        m_preview.Seek((in.mouseX - T.x) / m_pixelsPerSecond);
    // Cleared after the rows are drawn, so the frame of the release still stores the key's last
    // position.
    if (in.mouseReleased[0]) m_draggingKey = false;
}

// Draws one track's entries and handles the clicks on them in the same pass. Times map to pixels
// as T.x + t * pps: at 60 px/s a key at 1.5 s sits 90 pixels into the timeline, and `mouseTime` is
// the inverse.
void SequencerScreen::DrawTrackRow(ui::Gui& gui, const ui::Rect& T, int32_t index, float y) {
    SequenceTrack* track = m_document.Track(index);
    if (!track) return;
    const LevelSequence& sequence = *m_document.Sequence();
    ui::UIDrawContext& draw = gui.drawList;
    const ui::GuiInput& in = gui.input;
    // Read before the clicks below can change the selection, so a right-click adds an entry only
    // to a row that was already selected when its drawing began.
    const bool wasSelected = index == m_selectedTrack;
    const bool inRow = in.mouseY >= y && in.mouseY <= y + kRowHeight && in.mouseX >= T.x && in.mouseX <= T.x + T.w;
    const float pps = m_pixelsPerSecond;
    auto xOf = [&](float t) { return T.x + t * pps; };
    const float mouseTime = (in.mouseX - T.x) / pps;
    draw.FillRect({T.x, y, T.w, kRowHeight}, wasSelected ? ui::Color{0.13f, 0.15f, 0.2f, 1.0f} : ui::Color{0.1f, 0.11f, 0.14f, 1.0f});
    const ui::Color kindColor = SequencerTrackColor(track->kind);
    const size_t count = SequenceDocument::ItemCount(*track);
    if (SequenceDocument::IsSectionKind(track->kind)) {
        for (size_t j = 0; j < count; ++j) {
            const auto [start, end] = SequenceDocument::SectionSpan(*track, j);
            const float x0 = xOf(start), x1 = xOf(end);
            const bool selected = wasSelected && static_cast<int32_t>(j) == m_selectedItem;
            ui::Color c = selected ? ui::Color{1.0f, 0.85f, 0.3f, 0.85f} : kindColor;
            if (!selected) c.a = 0.55f;
            // A section outside the timeline is skipped, and a very short one is still drawn 2
            // pixels wide so that it can be seen.
            if (x1 >= T.x && x0 <= T.x + T.w) draw.FillRoundedRect({x0, y + 4.0f, std::max(x1 - x0, 2.0f), 18.0f}, c, 3.0f);
            // The loop does not stop at a hit, so where sections overlap the one with the highest
            // index is selected.
            if (in.mousePressed[0] && inRow && in.mouseX >= x0 && in.mouseX <= x1) {
                m_selectedTrack = index;
                m_selectedItem = static_cast<int32_t>(j);
            }
        }
    } else if (SequenceDocument::IsKeyKind(track->kind)) {
        for (size_t j = 0; j < count; ++j) {
            const float x = xOf(SequenceDocument::KeyTime(*track, j));
            const bool selected = wasSelected && static_cast<int32_t>(j) == m_selectedItem;
            if (x + 4.0f >= T.x && x - 4.0f <= T.x + T.w)
                draw.FillRoundedRect({x - 4.0f, y + 4.0f, 8.0f, 18.0f}, selected ? kHighlight : kindColor, 3.0f);
            // Four pixels to each side match the 8 pixel block drawn above; at 60 px/s that is
            // about 0.07 s. Of several keys within reach, the last one is taken.
            if (in.mousePressed[0] && inRow && std::fabs(in.mouseX - x) <= 4.0f) {
                m_selectedTrack = index;
                m_selectedItem = static_cast<int32_t>(j);
                m_draggingKey = true;
            }
        }
        // The selection may have changed since the drag began, so track and item are tested again.
        // The time is written through the reference KeyTime returns, held to the sequence's
        // length, and each frame of the drag marks the document modified.
        if (m_draggingKey && index == m_selectedTrack && m_selectedItem >= 0 && static_cast<size_t>(m_selectedItem) < count) {
            SequenceDocument::KeyTime(*track, static_cast<size_t>(m_selectedItem)) = std::clamp(mouseTime, 0.0f, sequence.duration);
            MarkDirty();
        }
    }
    // Comes last because adding an entry may reallocate the vector that the loops above read from.
    // The mouse time is passed on as it is; the document holds it to the sequence.
    if (wasSelected && in.mousePressed[1] && inRow) (void)AddItemAt(index, mouseTime);
}

void SequencerScreen::DrawProperties(ui::Gui& gui, const ui::Rect& area) {
    gui.Begin("##SeqProps", area, kBorderless);
    gui.Text("Properties");
    gui.Separator();
    SequenceTrack* track = m_document.Track(m_selectedTrack);
    if (!track) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), kDimText);
        gui.TextWrapped("(no track selected)");
        gui.PopStyleColor();
        // Begin has already been called, so this early return needs its own End.
        gui.End();
        return;
    }
    // Collected with |=, which evaluates its right side even when `changed` is already true; with
    // || the fields after an edited one would not be drawn in that frame.
    bool changed = false;
    changed |= EditText(gui, "Name", track->name, 64);
    changed |= EditText(gui, "Target Entity", track->target, 64);
    changed |= gui.Checkbox("Enabled", &track->enabled);
    gui.Separator();
    const size_t count = SequenceDocument::ItemCount(*track);
    const bool has = m_selectedItem >= 0 && static_cast<size_t>(m_selectedItem) < count;
    // The 0 is only a filler: the cases below index with `j` only when `has` is true, as the list
    // may be empty otherwise.
    const size_t j = has ? static_cast<size_t>(m_selectedItem) : 0;
    // A delete button only sets this flag. The cases hold references into the entry vectors, so
    // the entry is removed after the switch, when none of them is in use any more.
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
            // The property name belongs to the track, not to a key, so it can be edited with no
            // key selected.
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

}  // namespace zorv::editor
