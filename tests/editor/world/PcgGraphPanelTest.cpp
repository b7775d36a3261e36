// The PCG window in editor frames: its buttons evaluate, spawn one
// generation of locked "pcg:" entities, clear and reset; pressing a node box
// selects and drags it, the right button pans; the parameter controls keep
// what they do not change (a document's seed beyond the control's range), and
// the graph with its spawns travels with the scene's side document.

#include <fstream>

#include <nlohmann/json.hpp>

#include "editor/world/PcgEvaluate.h"
#include "editor/world/PcgGraphPanel.h"
#include "editor/world/ProceduralPlacement.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

using frames::Console;
using nlohmann::json;

class PcgPanelFrames : public frames::EditorFrames {
protected:
    void SetUp() override {
        frames::EditorFrames::SetUp();
        height = 1600.0f;  // room for the canvas, the controls and the actions without scrolling
        ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
        Console("editor.panel PCG show");
        panel = dynamic_cast<PcgGraphPanel*>(app->Registry().FindPanel("PCG"));
        ASSERT_NE(panel, nullptr);
        Step();
    }
    PcgGraph& Graph() { return panel->Placement()->Graph(); }
    bool Shows(std::string_view text) { return FindText(text) != nullptr; }
    void MoveTo(float x, float y) {
        next.mouseDeltaX = x - next.mouseX;
        next.mouseDeltaY = y - next.mouseY;
        MoveMouse(x, y);
        Step();
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
    }
    void Down(int button = 0) {
        next.mouseDown[button] = 1;
        next.mousePressed[button] = 1;
        Step();
    }
    void Up(int button = 0) {
        next.mouseDown[button] = 0;
        next.mouseReleased[button] = 1;
        Step();
    }
    // A point inside a node's box: just under its drawn title.
    glm::vec2 NodePoint(const char* title) {
        Step();
        const ui::TextCmd* t = FindText(title);
        EXPECT_NE(t, nullptr) << title;
        return t ? glm::vec2{t->position.x + 2.0f, t->position.y + 2.0f} : glm::vec2{};
    }
    // Its caption is cut to the button's width.
    bool ClickSpawn() {
        return ClickFirstMatching([](const ui::TextCmd& t) { return t.text.starts_with("Spawn To"); }, [this] { Step(); });
    }
    std::vector<EntityID> Spawns() { return CollectPcgSpawnEntities(world); }
    PcgGraphPanel* panel = nullptr;
};

TEST_F(PcgPanelFrames, ButtonsEvaluateSpawnOneGenerationClearAndReset) {
    EXPECT_TRUE(Shows("Procedural Placement Graph"));
    EXPECT_TRUE(Shows("Nodes: 4   Links: 3   Spawned: 0"));
    EXPECT_EQ(panel->SelectedNode(), 1u) << "the first node is selected";
    EXPECT_TRUE(Shows("Seed Count"));
    EXPECT_TRUE(Shows("Last eval: 0 placements"));

    ASSERT_TRUE(ClickText("Evaluate"));
    EXPECT_TRUE(Shows("Last eval: 29 placements"));
    EXPECT_TRUE(Spawns().empty()) << "Evaluate only counts";

    ASSERT_TRUE(ClickSpawn());
    ASSERT_TRUE(ClickSpawn());
    const std::vector<PcgPlacement> expected = EvaluatePcgGraph(Graph());
    std::vector<EntityID> spawned = Spawns();
    ASSERT_EQ(spawned.size(), 29u) << "one generation only";
    EXPECT_EQ(panel->Placement()->Spawned().size(), 29u);
    EXPECT_TRUE(Shows("Nodes: 4   Links: 3   Spawned: 29"));
    EXPECT_TRUE(app->Documents().IsModified());
    for (size_t i = 0; i < spawned.size(); ++i) {
        const EntityID e = panel->Placement()->Spawned()[i];
        EXPECT_EQ(std::string(world.GetComponent<NameComponent>(e).name), "pcg:" + std::to_string(i));
        ASSERT_TRUE(world.HasComponent<Transform>(e));
        const Transform* t = &world.GetComponent<Transform>(e);
        EXPECT_EQ(t->position.x, expected[i].position[0]);
        EXPECT_EQ(t->position.z, expected[i].position[2]);
        EXPECT_EQ(t->scale.x, expected[i].scale[0]);
        EXPECT_EQ(t->rotation.y, expected[i].rotation[1]);
        EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, 8u) << "no mesh name: tree foliage";
        EXPECT_EQ(world.GetComponent<MeshComponent>(e).materialID, 1u);
        EXPECT_EQ(world.GetComponent<LockedComponent>(e).value, 1u);
        EXPECT_TRUE(world.HasComponent<MaterialParamsComponent>(e));
    }

    // One removed by hand: Clear skips it and still empties the list, and the removal is a change to save.
    ASSERT_TRUE(app->Documents().SaveScene(world));
    EXPECT_FALSE(app->Documents().IsModified());
    world.DestroyEntity(spawned[3]);
    ASSERT_TRUE(ClickText("Clear"));
    EXPECT_TRUE(Spawns().empty());
    EXPECT_TRUE(app->Documents().IsModified());
    Step();
    EXPECT_TRUE(Shows("Nodes: 4   Links: 3   Spawned: 0"));
    EXPECT_NE(Find("Crate"), EntityID{}) << "the scene's own entities stay";

    // A named mesh picks its built-in mesh; Reset Graph clears the spawns and puts the default chain back.
    Graph().FindParams(4)->meshPath = "Props/Rock.gltf";
    Graph().FindParams(1)->seedCount = 5;
    ASSERT_TRUE(ClickSpawn());
    ASSERT_FALSE(Spawns().empty());
    for (EntityID e : Spawns()) EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, 6u);
    ASSERT_TRUE(ClickText("Reset Graph"));
    EXPECT_TRUE(Spawns().empty());
    EXPECT_EQ(Graph().FindParams(4)->meshPath, "");
    EXPECT_EQ(Graph().FindParams(1)->seedCount, 64u);
    Step();
    EXPECT_EQ(panel->SelectedNode(), 1u);

    EXPECT_EQ(Console("editor.pcg evaluate"), "Last eval: 29 placements");
    EXPECT_EQ(Console("editor.pcg spawn"), "Spawned 29 placements");
    EXPECT_EQ(Console("editor.pcg status"), "Nodes: 4   Links: 3   Spawned: 29");
    EXPECT_EQ(Console("editor.pcg clear"), "Spawns cleared");
    EXPECT_EQ(Console("editor.pcg reset"), "Graph reset");
    EXPECT_EQ(Console("editor.pcg grow"), "usage: editor.pcg <status|evaluate|spawn|clear|reset>");
}

TEST_F(PcgPanelFrames, PressingANodeSelectsAndDragsItAndTheRightButtonPans) {
    const glm::vec2 filter = NodePoint("DensityFilter");
    MoveTo(filter.x, filter.y);
    Down();
    EXPECT_EQ(panel->SelectedNode(), 2u);
    EXPECT_TRUE(Shows("Density Filter"));
    MoveTo(filter.x + 30.0f, filter.y + 12.0f);
    Up();
    EXPECT_EQ(Graph().FindNode(2)->position, (std::array<float, 2>{250.0f, 12.0f}));
    MoveTo(filter.x + 60.0f, filter.y + 40.0f);
    EXPECT_EQ(Graph().FindNode(2)->position, (std::array<float, 2>{250.0f, 12.0f})) << "released: no more drag";

    // A press on empty canvas keeps the selection and moves nothing.
    const glm::vec2 empty{filter.x + 10.0f, filter.y + 200.0f};
    MoveTo(empty.x, empty.y);
    Down();
    MoveTo(empty.x + 20.0f, empty.y);
    Up();
    EXPECT_EQ(panel->SelectedNode(), 2u);
    EXPECT_EQ(Graph().FindNode(2)->position, (std::array<float, 2>{250.0f, 12.0f}));

    MoveTo(empty.x, empty.y);
    Down(1);
    MoveTo(empty.x - 15.0f, empty.y + 5.0f);
    Up(1);
    EXPECT_EQ(panel->Pan(), (std::array<float, 2>{5.0f, 25.0f}));
    EXPECT_EQ(Graph().FindNode(2)->position, (std::array<float, 2>{250.0f, 12.0f})) << "panning moves no node";
}

TEST_F(PcgPanelFrames, ControlsWriteOnlyWhatTheyChange) {
    // A document's seed above the control's range and beyond a float's exact integers stays while shown.
    Graph().FindParams(1)->seed = 4000000001u;
    Graph().FindParams(1)->seedCount = 0;
    for (int i = 0; i < 5; ++i) Step();
    ASSERT_TRUE(Shows("Seed"));
    EXPECT_EQ(Graph().FindParams(1)->seed, 4000000001u);
    EXPECT_EQ(Graph().FindParams(1)->seedCount, 0u);
    // Pulled to the far right, it stops at the end of its range.
    const ui::TextCmd* label = FindText("Seed");
    ASSERT_NE(label, nullptr);
    const float y = label->position.y + label->size * 0.5f;
    MoveTo(label->position.x + 250.0f, y);
    Down();
    MoveTo(5000.0f, y);
    Up();
    EXPECT_EQ(Graph().FindParams(1)->seed, kPcgMaxSeed);
    EXPECT_EQ(Graph().FindParams(1)->seedCount, 0u) << "the other control did not move";

    // Scale Max is never left below Scale Min. The window is narrow: the last two nodes are put in view.
    Graph().FindNode(3)->position = {0.0f, 70.0f};
    Graph().FindNode(4)->position = {0.0f, 140.0f};
    const glm::vec2 randomizer = NodePoint("TransformRandomizer");
    MoveTo(randomizer.x, randomizer.y);
    Down();
    Up();
    ASSERT_EQ(panel->SelectedNode(), 3u);
    EXPECT_TRUE(Shows("Random Yaw"));
    Graph().FindParams(3)->scaleMax = 0.5f;
    Step();
    EXPECT_EQ(Graph().FindParams(3)->scaleMax, 0.8f);

    // The Output's field shows its mesh name; another node's press empties the buffer so it refills.
    Graph().FindParams(4)->meshPath = "Assets/Tree.gltf";
    const glm::vec2 output = NodePoint("Output");
    MoveTo(output.x, output.y);
    Down();
    Up();
    ASSERT_EQ(panel->SelectedNode(), 4u);
    EXPECT_TRUE(Shows("Assets/Tree.gltf"));
    EXPECT_TRUE(Shows("Visualisation uses kMeshTreeFoliage today."));
    Graph().FindParams(1)->seedCount = 64;
    (void)Console("editor.pcg spawn");
    ASSERT_FALSE(Spawns().empty());
    EXPECT_EQ(world.GetComponent<MeshComponent>(Spawns().front()).meshID, 7u);

    // Emptied in the field, the mesh name is empty and the spawns take the tree foliage.
    ASSERT_TRUE(ClickFirstText("Assets/Tree.gltf"));
    Step();
    Chord(platform::KeyCode::End, false);
    for (size_t i = 0; i < std::string("Assets/Tree.gltf").size(); ++i) Chord(platform::KeyCode::Backspace, false);
    EXPECT_EQ(Graph().FindParams(4)->meshPath, "");
    (void)Console("editor.pcg spawn");
    ASSERT_FALSE(Spawns().empty());
    EXPECT_EQ(world.GetComponent<MeshComponent>(Spawns().front()).meshID, 8u);
}

TEST_F(PcgPanelFrames, TheGraphAndItsSpawnsTravelWithTheScene) {
    Graph().FindParams(1)->seed = 77;
    Graph().FindParams(1)->seedCount = 200;
    Graph().FindParams(2)->densityThreshold = 0.0f;
    Graph().FindParams(4)->meshPath = "grass.obj";
    EXPECT_EQ(Console("editor.pcg spawn"), "Spawned 200 placements");
    ASSERT_TRUE(app->Documents().SaveScene(world));
    const json sidecar = json::parse(std::ifstream(root / "level.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.is_object());
    // The graph as saved reads back as the one edited (its floats as their shortest text).
    const std::optional<PcgGraph> saved = PcgGraph::FromJson(sidecar["pcg"], nullptr);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ToJson(), Graph().ToJson());

    EXPECT_EQ(Console("editor.pcg reset"), "Graph reset");
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_EQ(Graph().FindParams(1)->seed, 77u);
    EXPECT_EQ(Graph().FindParams(4)->meshPath, "grass.obj");
    EXPECT_EQ(panel->Placement()->Spawned().size(), 200u) << "the saved spawns are adopted";
    for (EntityID e : Spawns()) EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, 5u);
    EXPECT_EQ(Console("editor.pcg spawn"), "Spawned 200 placements");
    EXPECT_EQ(Spawns().size(), 200u) << "the adopted spawns were replaced, not doubled";

    // A level whose side document holds no graph has the graph a new level starts with, not this one.
    const json kept = sidecar;
    json without = sidecar;
    without.erase("pcg");
    std::ofstream(root / "level.sidecar.json", std::ios::trunc) << without.dump();
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_EQ(Graph().ToJson(), PcgGraph::CreateDefault().ToJson());
    std::ofstream(root / "level.sidecar.json", std::ios::trunc) << kept.dump();
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_EQ(Graph().FindParams(1)->seed, 77u);

    // A refused graph leaves the editor's as it was and says why; a too-large count is held with a warning.
    test::CapturedLog log;
    json hostile = sidecar;
    hostile["pcg"]["nodes"][0]["params"]["seed"] = "many";
    std::ofstream(root / "level.sidecar.json") << hostile.dump();
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_EQ(log.Count("its placement graph was refused (node 0: \"seed\""), 1u);
    EXPECT_EQ(Graph().FindParams(1)->seed, 77u);
    ASSERT_EQ(panel->Placement()->Spawned().size(), 200u) << "the scene's spawns, though its graph was refused";
    EXPECT_TRUE(world.IsAlive(panel->Placement()->Spawned()[0]));

    json huge = sidecar;
    huge["pcg"]["nodes"][0]["params"]["seedCount"] = 4000000000u;
    huge["pcg"]["nodes"] = json::array({huge["pcg"]["nodes"][0]});
    std::ofstream(root / "level.sidecar.json") << huge.dump();
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_EQ(log.Count("placement graph: seed count 4000000000 held to 10000"), 1u);
    EXPECT_EQ(Graph().nodes.size(), 1u);
    Step();
    EXPECT_TRUE(Shows("Nodes: 1   Links: 3   Spawned: 200"));
    EXPECT_EQ(Console("editor.pcg evaluate"), "Last eval: 0 placements") << "no Output node";

    json empty = sidecar;
    empty["pcg"]["nodes"] = json::array();
    std::ofstream(root / "level.sidecar.json") << empty.dump();
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_TRUE(Shows("Graph is empty."));
    EXPECT_FALSE(Shows("LMB: select / drag node    RMB: pan canvas"));
    ASSERT_TRUE(ClickText("Evaluate"));
    EXPECT_TRUE(Shows("Last eval: 0 placements"));
}

}  // namespace
}  // namespace zorv::editor
