// The behaviour-tree editor in the running editor, driven from "--exec": a
// tree file opens, a node is selected and a property edited, the save is read
// back by a second open; huge, deep and broken files are reported, shown as a
// new tree and never saved over.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CliBehaviorTreeEditor, ANodesPropertyIsEditedSavedAndReadBackAndHostileTreesAreReported) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "guard.zorvbt") << R"({"type": "behaviorTree", "nodes": [
        {"id": 1, "btType": 1, "pos": [200, 40]},
        {"id": 2, "btType": 5, "pos": [100, 200], "params": {"waitDuration": 1.0}},
        {"id": 3, "btType": 6, "pos": [300, 200], "params": {"logMessage": "on watch"}}],
      "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}]})";
    json huge = {{"nodes", json::array()}};
    for (int i = 1; i <= 6000; ++i) huge["nodes"].push_back({{"id", i}, {"btType", 5}});
    json deep = {{"nodes", json::array()}, {"links", json::array()}};
    for (int i = 1; i <= 400; ++i) {
        deep["nodes"].push_back({{"id", i}, {"btType", 3}});
        if (i > 1) deep["links"].push_back({{"from", i - 1}, {"to", i}});
    }
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"huge.zorvbt", huge.dump()},
        {"deep.zorvbt", deep.dump()},
        {"broken.zorvbt", R"({"nodes": [{"id": 1, "btType": )"},
    };
    for (const auto& [name, text] : hostile) std::ofstream(ws.root / name, std::ios::binary) << text;

    std::string exec =
        "wait 2;editor.open guard.zorvbt;wait 1;editor.bt nodes;editor.bt select 2;editor.bt props;"
        "editor.bt set Duration (s) = 4.5;wait 1;editor.bt save;editor.bt open guard.zorvbt;wait 1;editor.bt select 2;"
        "editor.bt props;editor.bt select 3;editor.bt props";
    for (const auto& [name, text] : hostile) exec += ";editor.bt open " + name + ";wait 1;editor.bt save";
    exec += ";editor.bt close;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Behavior Tree loaded: guard.zorvbt", "[App] --exec: editor.open guard.zorvbt -> opened guard.zorvbt",
         "[App] --exec: editor.bt nodes -> 3 nodes, 2 links: 1 Sequence; 2 Wait (under 1); 3 LogMessage (under 1);",
         "[App] --exec: editor.bt select 2 -> selected 2 Wait",
         "[App] --exec: editor.bt props -> Type: Wait; Duration (s) = 1",
         "[App] --exec: editor.bt set Duration (s) = 4.5 -> set Duration (s) = 4.5",
         "[Editor] Behavior Tree saved: guard.zorvbt", "[App] --exec: editor.bt save -> saved guard.zorvbt",
         "[App] --exec: editor.bt open guard.zorvbt -> opened guard.zorvbt; 3 nodes",
         "[App] --exec: editor.bt props -> Type: Wait; Duration (s) = 4.5",
         "[App] --exec: editor.bt props -> Type: LogMessage; Message = \"on watch\"",
         "[Editor] Behavior Tree: deserialize rejected 'huge.zorvbt': the tree has 6000 nodes, more than 4096",
         "[App] --exec: editor.bt open huge.zorvbt -> not opened: huge.zorvbt; 1 nodes",
         "[Editor] Behavior Tree: not saved: 'huge.zorvbt' did not load, saving would replace it",
         "[App] --exec: editor.bt save -> not saved",
         "[Editor] Behavior Tree: deserialize rejected 'deep.zorvbt': the tree is deeper than 256 levels",
         "[App] --exec: editor.bt open deep.zorvbt -> not opened: deep.zorvbt; 1 nodes",
         "[App] --exec: editor.bt save -> not saved", "[Editor] Behavior Tree: parse failed for 'broken.zorvbt'",
         "[App] --exec: editor.bt open broken.zorvbt -> not opened: broken.zorvbt; 1 nodes",
         "[App] --exec: editor.bt save -> not saved", "[App] --exec: editor.bt close -> closed",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Behavior Tree"});

    const json saved = json::parse(ReadAll(ws.root / "guard.zorvbt"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["type"], "behaviorTree");
    EXPECT_DOUBLE_EQ(saved["nodes"][1]["params"]["waitDuration"].get<double>(), 4.5);
    EXPECT_EQ(saved["links"].size(), 2u);
    for (const auto& [name, text] : hostile) EXPECT_EQ(ReadAll(ws.root / name), text) << name << " is left whole";
}

}  // namespace
