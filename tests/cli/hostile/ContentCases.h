#pragma once
// Hostile-input rows for behaviour trees, effects and visual scripts.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

// One entity carrying `component` (a scene key and its JSON value).
inline std::string SceneWithComponent(const std::string& component) {
    return R"({"version": 2, "entities": [{"id": 0, "Name": "Hostile",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, )" +
           component + "}]}";
}

// The project's files plus one more document inside the project folder.
inline std::vector<std::pair<std::string, std::string>> ProjectWith(const std::string& name,
                                                                    const std::string& component,
                                                                    const std::string& documentPath,
                                                                    const std::string& document) {
    auto files = ProjectFiles(name, SceneWithComponent(component));
    files.emplace_back("projects/" + name + "/" + documentPath, document);
    return files;
}

inline std::vector<std::string> HeadlessProjectArgs(const std::string& name, int frames) {
    return {"--headless", "--frames=" + std::to_string(frames), ProjectOption(name)};
}

// The line must be in Engine.log (or `log`) exactly once.
inline std::function<void(Workspace&, const RunResult&)> LoggedOnce(const std::string& line, const fs::path& log = {}) {
    return [line, log](Workspace& ws, const RunResult&) {
        const std::vector<std::string> messages = ws.LogMessages(log.empty() ? ws.EngineLog() : log);
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& m) { return m.find(line) != std::string::npos; }),
                  1)
            << line;
    };
}

// A blueprint document's text from its node and link entries.
inline std::string Blueprint(const std::string& nodes, const std::string& links) {
    return R"({"type": "blueprint", "version": 1, "nodes": [)" + nodes + R"(], "links": [)" + links + "]}";
}

inline std::vector<HostileCase> ContentHostileCases() {
    // Three Repeaters of 1000 over a Wait of 0 s: 10^9 leaf ticks in one step, were the tick not bounded.
    const std::string nestedTree = R"({"type": "behaviorTree", "nodes": [
      {"id": 1, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 2, "btType": 4, "params": {"repeatCount": 1000}},
      {"id": 3, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 4, "btType": 5, "params": {"waitDuration": 0}}],
      "links": [{"from": 1, "to": 2}, {"from": 2, "to": 3}, {"from": 3, "to": 4}]})";
    const std::string treeWarning =
        "[AI] Behavior tree AI/nested.zorvbt: one tick needs more than 4096 node visits; the rest waits for the next step";

    // For Loop over the whole float range with nothing linked to its body.
    const std::string emptyLoop =
        Blueprint(R"({"id": 1, "type": "On Update"}, {"id": 2, "type": "For Loop"},
                     {"id": 3, "type": "Float", "value": -1e300}, {"id": 4, "type": "Float", "value": 1e300},
                     {"id": 5, "type": "Print Log"}, {"id": 6, "type": "String", "value": "loop done"})",
                  R"({"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1},
                     {"from": 4, "fromPin": 0, "to": 2, "toPin": 2}, {"from": 2, "fromPin": 1, "to": 5, "toPin": 0},
                     {"from": 6, "fromPin": 0, "to": 5, "toPin": 1})");
    // Random Float between the ends of the float range, printed every step.
    const std::string wideRandom =
        Blueprint(R"({"id": 1, "type": "On Update"}, {"id": 2, "type": "Print Log"}, {"id": 3, "type": "Random Float"},
                     {"id": 4, "type": "Float", "value": -3.4e38}, {"id": 5, "type": "Float", "value": 3.4e38})",
                  R"({"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1},
                     {"from": 4, "fromPin": 0, "to": 3, "toPin": 0}, {"from": 5, "fromPin": 0, "to": 3, "toPin": 1})");
    const std::string blueprint = R"("Blueprint": "Blueprints/hostile.zorvbp")";
    const std::string limit = "[App] --frames limit reached (10); requesting shutdown";

    std::vector<HostileCase> rows(4);
    HostileCase& tree = rows[0];
    tree.name = "BehaviorTreeNestedRepeatersAreBoundedPerTick";
    tree.files = ProjectWith("Agents", R"("AIController": {"behaviorTree": "AI/nested.zorvbt"})", "AI/nested.zorvbt",
                             nestedTree);
    tree.args = HeadlessProjectArgs("Agents", 10);
    tree.logInOrder = {"[App] Scene 'projects/Agents/Scenes/Main.json' loaded", treeWarning, limit};
    tree.check = LoggedOnce(treeWarning);

    HostileCase& loop = rows[1];
    loop.name = "VisualScriptEmptyLoopBodyCountsAgainstTheBudget";
    loop.files = ProjectWith("Looping", blueprint, "Blueprints/hostile.zorvbp", emptyLoop);
    loop.args = HeadlessProjectArgs("Looping", 10);
    loop.logInOrder = {"[App] Scene 'projects/Looping/Scenes/Main.json' loaded",
                       "[Scripting] [VisualScript] a chain needs more than 256 node runs", limit};
    loop.logAbsent = {"loop done"};
    loop.check = LoggedOnce("a chain needs more than 256 node runs");

    HostileCase& shapeless = rows[2];
    shapeless.name = "VisualScriptNodesOfTheWrongTypeAreRefused";
    shapeless.files = ProjectWith("Shapeless", blueprint, "Blueprints/hostile.zorvbp",
                                  R"({"type": "blueprint", "version": 1, "nodes": {}, "links": []})");
    shapeless.args = HeadlessProjectArgs("Shapeless", 10);
    shapeless.logInOrder = {
        "[Scripting] Blueprint Blueprints/hostile.zorvbp: not a blueprint file (\"nodes\" is not an array)", limit};
    shapeless.check = LoggedOnce("Blueprint Blueprints/hostile.zorvbp: not a blueprint file");

    HostileCase& dice = rows[3];
    dice.name = "VisualScriptRandomFloatOverTheFloatRangeStaysFinite";
    dice.files = ProjectWith("Dice", blueprint, "Blueprints/hostile.zorvbp", wideRandom);
    dice.args = HeadlessProjectArgs("Dice", 10);
    dice.logInOrder = {"[Scripting] [VisualScript] PrintLog: ", "[Scripting] [VisualScript] PrintLog: ", limit};
    dice.logAbsent = {"PrintLog: inf", "PrintLog: -inf", "PrintLog: nan", "PrintLog: -nan"};

    for (HostileCase& row : rows) row.timeoutSeconds = 60;
    return rows;
}

// Effects run only with a renderer: these rows need a window (tests/cli/window).
inline std::vector<HostileCase> ContentWindowedHostileCases() {
    // Every limit at once: the largest pool, a rate far beyond it and
    // particles that end in their first step, so each step refills the pool.
    const std::string storm = R"({"duration": 5, "loop": true, "emitters": [
      {"name": "storm", "maxParticles": 65536, "spawnRate": 1e9, "defaultLifetime": 0.01}]})";
    HostileCase effect;
    effect.name = "EffectAtEveryLimitRefillsItsPoolEachStep";
    effect.program = ZORV_RUNTIME_EXE;  // the editor steps effects only in Play; the game from its first frame
    effect.files = ProjectWith("Storm", R"("VFX": {"path": "Effects/storm.zorvvfx"})", "Effects/storm.zorvvfx", storm);
    effect.args = {ProjectOption("Storm"), "--window=0,0,320,240", "--frames=30"};
    effect.logInOrder = {"[App] VFX manager initialised + ECS bridge registered",
                         "[App] Scene 'projects/Storm/Scenes/Main.json' loaded",
                         "[App] --frames limit reached (30); requesting shutdown"};
    effect.logAbsent = {"VFX Effects/storm.zorvvfx", "above the ceiling"};
    return {effect};
}

}  // namespace zorv::test
