// The editor on the demo game outside play: frames pass and nothing moves,
// an edit and Save write exactly what was edited, Play moves the enemies and
// the falling boxes and Stop brings them back; the game's HUD shows over the
// viewport only while playing.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

using Position = std::array<double, 3>;

constexpr const char* kWatched[] = {"Enemy_0", "Enemy_1", "Enemy_2", "Enemy_3", "Enemy_4", "Box_0", "Box_19"};

std::string PositionQuery(const std::string& name) {
    return "lua local x,y,z=zorv.getPosition(zorv.findEntity(\"" + name +
           "\")) return string.format(\"%.4f %.4f %.4f\",x,y,z)";
}

// Every query of the watched entities, as a row of positions in --exec order.
std::string QueryAll() {
    std::string exec;
    for (const char* name : kWatched) exec += ";" + PositionQuery(name);
    return exec;
}

std::vector<std::map<std::string, Position>> Reported(const std::vector<std::string>& log) {
    std::vector<std::map<std::string, Position>> rows;
    for (const std::string& line : log) {
        for (const char* name : kWatched) {
            const std::string prefix = "[App] --exec: " + PositionQuery(name) + " -> ";
            if (line.rfind(prefix, 0) != 0) continue;
            if (name == kWatched[0]) rows.emplace_back();
            if (rows.empty()) continue;
            Position p{};
            std::istringstream(line.substr(prefix.size())) >> p[0] >> p[1] >> p[2];
            rows.back()[name] = p;
        }
    }
    return rows;
}

std::map<std::string, Position> Saved(const fs::path& scene) {
    std::map<std::string, Position> saved;
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(scene), nullptr, false);
    if (!document.contains("entities")) return saved;
    for (const nlohmann::json& entity : document["entities"]) {
        const std::string name = entity.value("Name", "");
        if (entity.contains("Transform")) saved[name] = entity["Transform"]["position"].get<Position>();
    }
    return saved;
}

void ExpectNear(const Position& a, const Position& b, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-3) << what << " axis " << i;
}

bool Moved(const Position& a, const Position& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 0.05;
}

// Pixels of the HUD's health bar colour inside the bar's place in the
// editor's viewport (the canvas fitted into the default layout's viewport
// of a 1024 x 576 window).
double HealthBarShare(const Image& image) {
    size_t green = 0, total = 0;
    for (int y = 108; y <= 111; ++y) {
        for (int x = 170; x <= 226; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            ++total;
            green += p[1] > 150 && p[1] > p[0] + 60 && p[1] > p[2] + 60;
        }
    }
    return double(green) / double(total);
}

struct DemoEditor {
    DemoEditor() {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(ws.root / "projects");
        fs::copy(ZORV_DEMO_PROJECT_DIR, ws.root / "projects" / "DemoGame", fs::copy_options::recursive);
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
        fs::create_directories(ws.root / "tmp");
        ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    }
    // The scene is the editor's document; the demo project then builds its game into it.
    RunResult Run(const std::string& exec, int frames, const fs::path& shot) {
        return RunProgram(program,
                          {"--window=0,0,1024,576", "--frames=" + std::to_string(frames), "--screenshot=" + shot.string(),
                           "--exec=wait 2;editor.open Main.json;editor.sample DemoGame;wait 2" + exec},
                          ws, ws.root, std::chrono::seconds(240));
    }
    Workspace ws;
    fs::path program;
};

TEST(CliEditorOutsidePlay, FramesMoveNothingSaveWritesTheEditAndPlayAndStopComeBack) {
    DemoEditor editor;
    const fs::path shot = editor.ws.root / "editing.png";
    const std::string exec = QueryAll() + ";wait 12" + QueryAll() +
                             ";editor.select Enemy_2;editor.translate 2 0 -1;editor.save;wait 4;editor.play;wait 12" +
                             QueryAll() + ";editor.stop;wait 2" + QueryAll();
    const RunResult r = editor.Run(exec, 44, shot);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = editor.ws.LogMessages(editor.ws.EngineLog());
    std::string missing;
    ASSERT_TRUE(ContainsInOrder(log,
                                {"[App] Project 'DemoGame' opened; game module 'DemoGame' loaded",
                                 "[App] --exec: editor.select Enemy_2 -> selected 1",
                                 "[App] --exec: editor.translate 2 0 -1 -> moved", "[Editor] Scene saved to Main.json",
                                 "[App] --exec: editor.save -> saved", "[App] --exec: editor.play -> playing",
                                 "[Editor] Play mode snapshot restored", "[App] --exec: editor.stop -> stopped",
                                 // What play left on the screens goes with it: the HUD is the screen again.
                                 "[App] ScreenManager: switching to screen id=5"},
                                &missing))
        << missing;
    const std::vector<std::map<std::string, Position>> rows = Reported(log);
    ASSERT_EQ(rows.size(), 4u);
    const auto& loaded = rows[0];
    const auto& edited = rows[1];
    const auto& played = rows[2];
    const auto& stopped = rows[3];
    for (const char* name : kWatched) {
        ASSERT_EQ(loaded.count(name), 1u) << name;
        ExpectNear(edited.at(name), loaded.at(name), std::string(name) + " after twelve frames of editing");
    }

    // What is saved is what was edited: the moved enemy, and the rest where they were loaded.
    const std::map<std::string, Position> saved = Saved(editor.ws.root / "Main.json");
    for (const char* name : kWatched) {
        ASSERT_EQ(saved.count(name), 1u) << name;
        Position want = loaded.at(name);
        if (std::string(name) == "Enemy_2") want = {want[0] + 2.0, want[1], want[2] - 1.0};
        ExpectNear(saved.at(name), want, std::string(name) + " in the saved scene");
    }

    // Play runs the game: the boxes fall and the enemies go about; Stop brings back the edited scene.
    EXPECT_TRUE(Moved(played.at("Box_19"), saved.at("Box_19"))) << "a box in the air falls in play";
    bool enemyMoved = false;
    for (const char* name : {"Enemy_0", "Enemy_1", "Enemy_2", "Enemy_3", "Enemy_4"})
        enemyMoved = enemyMoved || Moved(played.at(name), saved.at(name));
    EXPECT_TRUE(enemyMoved) << "no enemy moved in play";
    for (const char* name : kWatched) ExpectNear(stopped.at(name), saved.at(name), std::string(name) + " after Stop");

    // The run ended editing: no HUD over the viewport.
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1024);
    EXPECT_LT(HealthBarShare(image), 0.05);
}

// Grave is the editor's while it edits; in play it opens and closes the game's console.
TEST(CliEditorOutsidePlay, TheHudAndTheConsoleKeyAreTheGamesOnlyWhilePlaying) {
    DemoEditor editor;
    const fs::path shot = editor.ws.root / "playing.png";
    const std::string grave = ";input.key Grave down;wait;input.key Grave up;wait 2";
    const RunResult r = editor.Run(grave + ";editor.play;wait 2" + grave + grave, 18, shot);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = editor.ws.LogMessages(editor.ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: input.key Grave up -> Grave up", "[App] --exec: editor.play -> playing",
                                 "[App] DevConsoleScreen: entered", "[App] DevConsoleScreen: exited"},
                                &missing))
        << missing;
    size_t play = 0;
    while (play < log.size() && log[play].find("editor.play -> playing") == std::string::npos) ++play;
    for (size_t i = 0; i < play; ++i) EXPECT_EQ(log[i].find("DevConsoleScreen: entered"), std::string::npos) << log[i];
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1024);
    EXPECT_GT(HealthBarShare(image), 0.8);
}

}  // namespace
