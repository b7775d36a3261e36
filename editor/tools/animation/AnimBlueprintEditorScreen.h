#pragma once
// Posekit, the animation blueprint editor's view: its document
// (AnimBlueprintDocument) as the state machine canvas, the blend tree, the
// properties and the transition rules popup. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "anim/AnimBlueprint.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/tools/animation/AnimBlueprintDocument.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::editor {

class AnimBlueprintEditorScreen : public AssetEditorScreen {
public:
    static constexpr size_t kMaxListed = AnimBlueprintDocument::kMaxListed;
    static constexpr size_t kNameCapacity = AnimBlueprintDocument::kNameCapacity;  // text fields: 63 characters
    static constexpr size_t kClipCapacity = 256;  // the clip path: 255 characters

    AnimBlueprintEditorScreen() : AssetEditorScreen(asset::AssetType::AnimationBlueprint) {}
    ~AnimBlueprintEditorScreen() override;

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::AnimBlueprint); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    void DrawStateMachine(ui::Gui& gui, float x, float y, float w, float h);
    void DrawBlendTree(ui::Gui& gui, float x, float y, float w, float h);
    void DrawProperties(ui::Gui& gui, float x, float y, float w, float h);
    void DrawRulesPopup(ui::Gui& gui);

    AnimStatePos& StatePosition(const std::string& name) { return m_document.StatePosition(name); }
    // The first state in document order whose box holds the canvas point (window pixels).
    std::string StateAt(float px, float py) const;
    AnimBlendListing ListBlendTree(uint32_t root) const { return m_document.ListBlendTree(root); }

    // The document's edits the panels make, on the selection, each marking the document dirty.
    std::string AddState();
    // A transition from `source` to `target` (crossfade 0.2 s, no rules), as a finished Shift-drag makes it.
    bool LinkStates(const std::string& source, const std::string& target);
    // The add button of a blend node kind (0 to 4) for the selected state; the new id, or 0.
    uint32_t AddBlendNode(uint8_t kind);
    void RenameSelectedState(const std::string& name);
    void SetSelectedAsEntry();
    bool RemoveTransition(size_t index);
    bool OpenRules(size_t transition);
    void AddParam();
    bool RemoveParam(size_t index);

    const anim::AnimBlueprint* Document() const { return m_document.Blueprint(); }
    anim::AnimBlueprint* MutableDocument() { return m_document.Blueprint(); }
    const std::string& SelectedState() const { return m_selectedState; }
    void SelectState(const std::string& name) { m_selectedState = name; }
    uint32_t SelectedBlendNode() const { return m_selectedBlendNode; }
    void SelectBlendNode(uint32_t id) { m_selectedBlendNode = id; }
    bool RulesPopupOpen() const { return m_rulesPopupOpen; }
    const std::string& RulesState() const { return m_rulesState; }
    int32_t RulesTransition() const { return m_rulesTransition; }
    const std::unordered_map<std::string, AnimStatePos>& StatePositions() const { return m_document.StatePositions(); }
    AnimStatePos StateMachinePan() const { return m_smPan; }
    AnimStatePos BlendTreePan() const { return m_btPan; }
    bool Linking() const { return m_linking; }
    bool MovingState() const { return m_movingState; }

    std::string SaveRefusal() const { return m_document.SaveRefusal(); }

    // "editor.animbp": open, edit and save the document as the screen's panels do.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    // The document's Read, then its first state selected.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    bool CanSave(std::string& why) const override;

private:
    anim::AnimBlueprintTransition* RulesTarget();
    // Logged once for each distinct cycle while the listing keeps meeting it.
    void ReportCycle(const AnimBlendListing& listing);

    AnimBlueprintDocument m_document;
    std::string m_selectedState;
    uint32_t m_selectedBlendNode = 0;
    bool m_rulesPopupOpen = false;
    std::string m_rulesState;
    int32_t m_rulesTransition = -1;
    AnimStatePos m_smPan, m_btPan;
    float m_smX = 0.0f, m_smY = 0.0f;  // the canvas panel's top-left corner, as last drawn
    bool m_smPanning = false, m_btPanning = false;
    bool m_movingState = false;
    std::string m_movedState;
    bool m_linking = false;
    std::string m_linkSource;
    // The popup was seen open: a later frame without it means it was dismissed.
    bool m_rulesPopupShown = false;
    uint64_t m_reportedCycle = 0;
};

}  // namespace zorv::editor
