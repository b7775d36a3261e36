/*
 * Gives the shared audio graph screen what it needs to show and edit sound cues: colours, titles,
 * detail lines, links and palette entries, passed as two constant tables to the base constructor.
 * The palette's add and search helpers are also used by the console commands, so both routes build
 * the same nodes. The properties column edits the selected node in place and gathers all edits of
 * a frame into one flag, which it passes to the base at the end.
 */
#include "editor/tools/audio/SoundCueEditorScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/tools/audio/AudioGraphCanvas.h"
#include "ui/Gui.h"

namespace zorv::editor {

using audio::SoundCueChild;
using audio::SoundCueNode;
using audio::SoundCueNodeKind;
using core::LogLevel;

namespace {

// Indexed by the numeric value of SoundCueNodeKind, so the order must follow the enum. The count 7
// is repeated in kSoundCueLooks and in PaletteKindNamed; a new kind has to be added in all three
// places.
constexpr const char* kPaletteNames[7] = {"Output", "Wav Player", "Random", "Mixer", "Switch", "Attenuation", "DistanceCrossfade"};

std::array<float, 3> KindColour(SoundCueNodeKind kind) {
    switch (kind) {
        case SoundCueNodeKind::Output: return {0.45f, 0.55f, 0.85f};
        case SoundCueNodeKind::WavPlayer: return {0.3f, 0.55f, 0.3f};
        case SoundCueNodeKind::Random: return {0.55f, 0.3f, 0.3f};
        case SoundCueNodeKind::Mixer: return {0.4f, 0.5f, 0.55f};
        case SoundCueNodeKind::Switch: return {0.55f, 0.45f, 0.2f};
        case SoundCueNodeKind::Attenuation: return {0.45f, 0.4f, 0.55f};
        case SoundCueNodeKind::DistanceCrossfade: return {0.5f, 0.3f, 0.55f};
    }
    // Reached only by a value outside the named kinds, which a cast from a number can produce; it
    // gets a neutral grey.
    return {0.3f, 0.3f, 0.3f};
}

// The text is for display only and is cut at 79 characters, so a long clip path is shortened on
// the box but not in the node.
std::string DetailLine(const SoundCueNode& node) {
    char text[80];
    switch (node.kind) {
        case SoundCueNodeKind::WavPlayer: std::snprintf(text, sizeof(text), "%s", node.clip.c_str()); break;
        case SoundCueNodeKind::Switch:
        case SoundCueNodeKind::DistanceCrossfade: std::snprintf(text, sizeof(text), "param: %s", node.param.c_str()); break;
        case SoundCueNodeKind::Attenuation: std::snprintf(text, sizeof(text), "att=%.2f", static_cast<double>(node.att)); break;
        // Output, Random and Mixer end up here, as they have no field of their own to show.
        default: std::snprintf(text, sizeof(text), "%u children", static_cast<unsigned>(node.children.size())); break;
    }
    return text;
}

// A text field over a string member: the buffer holds at most `capacity` - 1 bytes.
bool EditString(ui::Gui& gui, const char* label, std::string& value, size_t capacity) {
    std::vector<char> buffer(capacity, '\0');
    // The copy stops one byte short of the buffer, which is already zeroed, so the text stays
    // terminated. With a capacity of 64, a 70-byte value shows its first 63 bytes. The member
    // keeps its full text until the field reports an edit; then the shorter text replaces it.
    std::memcpy(buffer.data(), value.data(), std::min(value.size(), capacity - 1));
    if (!gui.InputText(label, buffer.data(), static_cast<uint32_t>(capacity))) return false;
    value.assign(buffer.data(), strnlen(buffer.data(), capacity));
    return true;
}

// Links run downwards, from the middle of the parent's bottom edge to the middle of the child's
// top edge, with o added to both node positions.
void DrawSoundCueLinks(ui::Gui& gui, ui::Vec2 o, const SoundCueNode& parent,
                       const AudioGraphNodeLooks<SoundCueNode>::NodeIndex& byId) {
    for (const SoundCueChild& link : parent.children) {
        const auto found = byId.find(link.id);
        // A child entry may name an id that no node has; it stays in the cue and simply has no
        // line.
        if (found == byId.end()) continue;
        const SoundCueNode* child = found->second;
        DrawAudioLink(gui, {o.x + parent.x + kAudioNodeWidth * 0.5f, o.y + parent.y + kAudioNodeHeight},
                      {o.x + child->x + kAudioNodeWidth * 0.5f, o.y + child->y});
    }
}

std::string DescribeSoundCueChildren(const SoundCueNode& node) {
    if (node.children.empty()) return {};
    std::string out = " ->";
    char line[96];
    for (const SoundCueChild& child : node.children) {
        std::snprintf(line, sizeof(line), " %u@%g", child.id, static_cast<double>(child.weight));
        out += line;
    }
    return out;
}

const AudioGraphScreenNames kSoundCueScreenNames{
    "##CueHdr", "Sound Cue", "##CueProps", "##CuePalette", "the sound cue editor is not open",
    "SoundCueEditor", "leads back to itself; when played the loop is not followed", false};

// The entries take everything from their arguments and hold no screen state, so one constant table
// serves every instance of the screen.
const AudioGraphNodeLooks<SoundCueNode> kSoundCueLooks{
    [](const SoundCueNode& node) { return KindColour(node.kind); },
    [](const SoundCueNode& node) { return audio::SoundCueNodeKindName(node.kind); },
    &DetailLine,
    &DescribeSoundCueChildren,
    &DrawSoundCueLinks,
    7,
    [](uint8_t kind) { return kPaletteNames[kind]; },
    [](uint8_t kind) {
        SoundCueNode node;
        node.kind = static_cast<SoundCueNodeKind>(kind);
        return node;
    }};

}  // namespace

SoundCueEditorScreen::SoundCueEditorScreen()
    : AudioGraphEditorScreen(asset::AssetType::SoundCue, kSoundCueScreenNames, kSoundCueLooks) {}

// Uses the same factory the table gives the shared palette, so a node added by a call here starts
// with the same values.
uint32_t SoundCueEditorScreen::AddPaletteNode(SoundCueNodeKind kind) {
    return AddPaletteNodeOf(kSoundCueLooks.paletteNode(static_cast<uint8_t>(kind)));
}

std::vector<std::string> SoundCueEditorScreen::PaletteRows() const {
    std::vector<std::string> rows;
    // The view is measured up to the first zero byte, so whoever writes m_paletteSearch has to
    // leave it terminated.
    const std::string_view search(m_paletteSearch.data());
    for (const char* name : kPaletteNames)
        if (search.empty() || std::string_view(name).find(search) != std::string_view::npos) rows.emplace_back(name);
    return rows;
}

std::optional<SoundCueNodeKind> SoundCueEditorScreen::PaletteKindNamed(const std::string& name) {
    for (uint8_t kind = 0; kind < 7; ++kind) {
        // Either spelling is accepted, but the match is exact, case and spaces included.
        if (name == kPaletteNames[kind] || name == audio::SoundCueNodeKindName(static_cast<SoundCueNodeKind>(kind)))
            return static_cast<SoundCueNodeKind>(kind);
    }
    return std::nullopt;
}

void SoundCueEditorScreen::DrawProperties(ui::Gui& gui, float W, float H) {
    SoundCueNode* node = BeginProperties(gui, W, H);
    // This return skips gui.End(), so only a non-null node is paired with the End at the bottom.
    if (!node) return;
    char text[160];
    // Collected with |= and not ||, because every field must be called each frame to be drawn,
    // even after an earlier one has changed.
    bool changed = false;
    switch (node->kind) {
        case SoundCueNodeKind::WavPlayer:
            changed |= EditString(gui, "Clip path", node->clip, 256);
            changed |= gui.SliderFloat("Volume", &node->volume, 0.0f, 2.0f);
            changed |= gui.SliderFloat("Pitch", &node->pitch, 0.5f, 2.0f);
            changed |= gui.Checkbox("Spatialized", &node->spatial);
            changed |= gui.Checkbox("Looping", &node->loop);
            break;
        case SoundCueNodeKind::Switch:
        case SoundCueNodeKind::DistanceCrossfade: changed |= EditString(gui, "Parameter", node->param, 64); break;
        case SoundCueNodeKind::Attenuation: changed |= gui.SliderFloat("Attenuation", &node->att, 0.0f, 1.0f); break;
        default: gui.TextColored(kAudioDimText, "(no fields)"); break;
    }
    gui.Separator();
    gui.Text("Children:");
    for (size_t i = 0; i < node->children.size(); ++i) {
        SoundCueChild& child = node->children[i];
        int32_t id = static_cast<int32_t>(child.id);
        // The row number makes each label different, since the visible part is the same for all
        // children.
        std::snprintf(text, sizeof(text), "id##cid%zu", i);
        if (gui.DragInt(text, &id, 1.0f)) {
            child.id = static_cast<uint32_t>(id);
            changed = true;
        }
        gui.SameLine();
        std::snprintf(text, sizeof(text), "w##cw%zu", i);
        changed |= gui.DragFloat(text, &child.weight, 0.05f);
        gui.SameLine();
        std::snprintf(text, sizeof(text), "X##cx%zu", i);
        if (gui.Button(text)) {
            node->children.erase(node->children.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            // Erasing shifts the later children down and leaves the child reference invalid, so
            // the loop stops here. The remaining rows are drawn again on the next frame.
            break;
        }
    }
    if (gui.Button("+ child")) {
        // The new entry starts with id 0 and weight 1; the user then sets the id to the node it
        // should lead to.
        node->children.push_back({0, 1.0f});
        changed = true;
    }
    EndPropertyFields(gui, *node, changed);
    gui.End();
}

}  // namespace zorv::editor
