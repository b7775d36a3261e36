/*
 * Connects the blueprint document to the editor window: edits pass through thin methods that call
 * the document, mark the screen dirty only when something changed and keep the selection in step.
 * Draw runs one frame, creating a document if there is none, then the header, the canvas, the
 * blend tree and the properties, with the rules popup last. The panels share the selected state's
 * name and the selected node's id, so a choice made in one is what the others show. StateAt
 * depends on the canvas corner that the state machine panel stores while drawing.
 */
#include "editor/tools/animation/AnimBlueprintEditorScreen.h"

#include <cstdio>

#include <nlohmann/json.hpp>
#include <cstring>

#include "core/Log.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using nlohmann::json;

AnimBlueprintEditorScreen::~AnimBlueprintEditorScreen() = default;

json AnimBlueprintEditorScreen::Serialize() const { return m_document.ToJson(); }

// A failed read returns before the selection is touched. After a good one the node selection is
// dropped, because its id belonged to the previous document.
bool AnimBlueprintEditorScreen::Deserialize(const json& document, std::string& why) {
    if (!m_document.Read(document, why)) return false;
    m_selectedState = m_document.FirstState();
    m_selectedBlendNode = 0;
    return true;
}

void AnimBlueprintEditorScreen::NewDocument() {
    m_document.New();
    m_selectedState = m_document.FirstState();
    m_selectedBlendNode = 0;
}

std::string AnimBlueprintEditorScreen::AddState() {
    std::string name = m_document.AddState();
    // An empty name means that no state was added.
    if (!name.empty()) MarkDirty();
    return name;
}

bool AnimBlueprintEditorScreen::LinkStates(const std::string& source, const std::string& target) {
    if (!m_document.LinkStates(source, target)) return false;
    MarkDirty();
    return true;
}

uint32_t AnimBlueprintEditorScreen::AddBlendNode(uint8_t kind) {
    // The node is added for the selected state; a result of 0 means failure and leaves the
    // selection as it was.
    const uint32_t id = m_document.AddBlendNode(kind, m_selectedState);
    if (id == 0) return 0;
    m_selectedBlendNode = id;
    MarkDirty();
    return id;
}

void AnimBlueprintEditorScreen::RenameSelectedState(const std::string& name) {
    const std::optional<std::string> renamed = m_document.RenameState(m_selectedState, name);
    if (!renamed) return;
    // The document returns the name it actually gave, which is stored in place of the requested
    // one so that later lookups succeed.
    m_selectedState = *renamed;
    MarkDirty();
}

void AnimBlueprintEditorScreen::SetSelectedAsEntry() {
    if (m_document.SetEntry(m_selectedState)) MarkDirty();
}

bool AnimBlueprintEditorScreen::RemoveTransition(size_t index) {
    if (!m_document.RemoveTransition(m_selectedState, index)) return false;
    MarkDirty();
    return true;
}

bool AnimBlueprintEditorScreen::OpenRules(size_t transition) {
    const anim::AnimBlueprintState* s = Document() ? Document()->FindState(m_selectedState) : nullptr;
    if (!s || transition >= s->transitions.size()) return false;
    m_rulesPopupOpen = true;
    // Name and index are kept rather than a pointer, so RulesTarget can look the transition up
    // afresh each frame.
    m_rulesState = s->name;
    m_rulesTransition = static_cast<int32_t>(transition);
    return true;
}

void AnimBlueprintEditorScreen::AddParam() {
    if (m_document.AddParam()) MarkDirty();
}

bool AnimBlueprintEditorScreen::RemoveParam(size_t index) {
    if (!m_document.RemoveParam(index)) return false;
    MarkDirty();
    return true;
}

anim::AnimBlueprintTransition* AnimBlueprintEditorScreen::RulesTarget() {
    // A negative index means no transition; cast to size_t it would become a huge number.
    if (m_rulesTransition < 0) return nullptr;
    return m_document.FindTransition(m_rulesState, static_cast<size_t>(m_rulesTransition));
}

// Mirrors the layout in DrawStateMachine. With the canvas at (0, 40), no pan and a state at (100,
// 60), the box covers x 100 to 240 and y 128 to 178.
std::string AnimBlueprintEditorScreen::StateAt(float px, float py) const {
    if (!Document()) return {};
    const float ox = m_smX + m_smPan.x, oy = m_smY + 28.0f + m_smPan.y;
    for (const anim::AnimBlueprintState& s : Document()->states) {
        const auto it = StatePositions().find(s.name);
        // A state without a stored position cannot be hit; this const lookup does not create one.
        if (it == StatePositions().end()) continue;
        const float bx = ox + it->second.x, by = oy + it->second.y;
        if (px >= bx && px <= bx + 140.0f && py >= by && py <= by + 50.0f) return s.name;
    }
    return {};
}

void AnimBlueprintEditorScreen::ReportCycle(const AnimBlendListing& listing) {
    // Packs both ids into one number, so the warning is logged once per loop and not on every
    // frame. A listing without a cycle also replaces the key, so a loop that is mended and comes
    // back is logged again.
    const uint64_t key = (static_cast<uint64_t>(listing.cycleNode) << 32) | listing.cycleChild;
    if (key == m_reportedCycle) return;
    m_reportedCycle = key;
    if (listing.cycleNode == 0) return;
    core::Log<"Editor">(core::LogLevel::Warning,
                        "Animation Blueprint: blend tree of state '{}' loops: node {} names node {} again, which is not "
                        "listed twice",
                        m_selectedState, listing.cycleNode, listing.cycleChild);
}

bool AnimBlueprintEditorScreen::CanSave(std::string& why) const {
    // An empty refusal means the document can be saved.
    why = m_document.SaveRefusal();
    return why.empty();
}

void AnimBlueprintEditorScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!Document()) NewDocument();
    const float W = gui.displayWidth;
    const float header = HeaderStripHeight(gui);
    const float H = gui.displayHeight - header;
    // The canvas takes 55 percent of the height below the header: of 1000 pixels, 550 go to it and
    // 450 to the blend tree.
    const float S = 0.55f * H;

    gui.Begin("##PosekitHdr", {0.0f, 0.0f, W, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = 420.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    DrawHeaderTitle(gui, "Anim Blueprint", titleRoom);
    gui.SameLineAt(420.0f);
    DrawFileButtons(gui);
    gui.SameLine();
    if (HeaderButton(gui, "Add State", 88.0f)) (void)AddState();
    gui.SameLine();
    // Only remembered here and acted on after End, so that the header window is finished even when
    // Draw returns early.
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    // Unsaved edits are asked about first, as in every asset editor.
    if (close && RequestClose()) return;

    DrawStateMachine(gui, 0.0f, header, W - 320.0f, S);
    DrawBlendTree(gui, 0.0f, header + S, W - 320.0f, H - S);
    DrawProperties(gui, W - 320.0f, header, 320.0f, H);
    // Comes after the properties column, whose Edit button sets this flag, so the popup is
    // requested in the same frame as the click.
    if (m_rulesPopupOpen) DrawRulesPopup(gui);
}

}  // namespace zorv::editor
