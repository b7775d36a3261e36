#pragma once
// What the sound cue and SynthSounds screens share over their graph model: the
// header and its actions, the canvas of links and node boxes with the node
// drag, the properties column's frame, the palette popup and the console words
// both take (AudioGraphEditorScreenConsole.cpp). Each screen adds its node
// kinds' looks, fields and words. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

// The ids and words one screen draws and answers under.
struct AudioGraphScreenNames {
    const char* header = "";      // the header window's id
    const char* title = "";       // shown in the header before the path
    const char* properties = "";  // the properties column's window id
    const char* palette = "";     // the palette popup's id
    const char* notOpen = "";     // the console's reply while the screen is closed
    const char* loopLog = "";     // "<loopLog>: node <id> of '<path>' <loopWhat>", logged on opening a graph with a loop
    const char* loopWhat = "";
    bool renderButton = false;    // the header's "Render 1s"
};

// How one screen's nodes look on the canvas and which kinds its palette offers.
template <class Node>
struct AudioGraphNodeLooks {
    // The first node of each id, as FindNode finds it.
    using NodeIndex = std::unordered_map<uint32_t, const Node*>;

    std::array<float, 3> (*colour)(const Node& node) = nullptr;
    const char* (*title)(const Node& node) = nullptr;
    std::string (*detail)(const Node& node) = nullptr;
    // What Describe adds after "; <id> <title> (<x>,<y>)".
    std::string (*describe)(const Node& node) = nullptr;
    // The links `node` takes part in, drawn under every box; `origin` is the canvas's.
    void (*drawLinks)(ui::Gui& gui, ui::Vec2 origin, const Node& node, const NodeIndex& byId) = nullptr;
    uint8_t paletteKinds = 0;
    const char* (*paletteName)(uint8_t kind) = nullptr;
    // The node the palette adds for `kind`, before it is placed.
    Node (*paletteNode)(uint8_t kind) = nullptr;
};

template <class Model>
class AudioGraphEditorScreen : public AssetEditorScreen {
public:
    using Graph = typename Model::Graph;
    using Node = typename Model::Node;
    using Looks = AudioGraphNodeLooks<Node>;

    AudioGraphEditorScreen(asset::AssetType type, const AudioGraphScreenNames& names, const Looks& looks)
        : AssetEditorScreen(type), m_names(names), m_looks(looks) {}

    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    Graph* Document() { return m_model.Document(); }
    uint32_t SelectedNode() const { return m_model.SelectedNode(); }
    void SelectNode(uint32_t id) { m_model.SelectNode(id); }
    // The console's "show": "output <id>, next <id>" and one "; <id> <kind> (<x>,<y>)..." per node.
    std::string Describe() const;

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    void OnOpened() override;

    virtual void OnRenderAsked() {}
    virtual void DrawProperties(ui::Gui& gui, float width, float height) = 0;

    // `node` at (100, 100) on the canvas, not linked, not selected; its id (0 without a document).
    uint32_t AddPaletteNodeOf(Node node);
    // The properties column headed by the selected node's type and id: the
    // node, or null with the column already ended.
    Node* BeginProperties(ui::Gui& gui, float width, float height);
    // "Set as Output" under a separator; the document is marked dirty when it
    // or the column's fields changed. The column stays open.
    void EndPropertyFields(ui::Gui& gui, Node& node, bool changed);

    // The words both screens take, as rows of their command's table.
    struct GraphVerbs {
        AssetEditorVerb open, select, output, move, show, save, close;
    };
    GraphVerbs SharedGraphVerbs();
    // `table` as the console command over the open graph, with the closed
    // screen's reply; a word it does not know gets UnfitReply.
    EditorConsoleCommand GraphVerbCommand(AssetEditorVerbTable table);
    // The reply to a word the screen does not take or one in the wrong form:
    // "no node selected" until a node is, then the usage line.
    std::string UnfitReply(const AssetEditorVerbCall& call);
    // The selected node of the open graph, or null.
    Node* SelectedGraphNode();

    Model m_model;
    std::array<char, 128> m_paletteSearch{};
    bool m_paletteOpen = false;

private:
    void DrawCanvas(ui::Gui& gui, const ui::Rect& area);
    void DrawPalette(ui::Gui& gui);

    AudioGraphScreenNames m_names;
    Looks m_looks;
    ui::Vec2 m_canvasOffset{50.0f, 50.0f};
    bool m_paletteAsked = false;  // opened on the next frame
    bool m_draggingNode = false;
};

}  // namespace zorv::editor
