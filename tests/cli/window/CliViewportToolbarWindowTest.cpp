// The level viewport's toolbar and overlays in the running editor under a
// window: its items change what the shell and the renderer use and are kept for
// the next run, its strip fits the viewport at any width and UI scale with the
// axis gizmo below it, a mouse click on the realtime button toggles it, a dropped
// effect file places an entity playing that effect, and the content browser's
// grid shows its tiles in their type's colour on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
using nlohmann::json;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The four numbers after "editor.viewport rect -> rect " in the log.
bool ViewportRect(const std::vector<std::string>& log, double (&out)[4]) {
    const std::string prefix = "editor.viewport rect -> rect ";
    for (const std::string& line : log) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        std::istringstream in(line.substr(at + prefix.size()));
        return static_cast<bool>(in >> out[0] >> out[1] >> out[2] >> out[3]);
    }
    return false;
}

class ViewportToolbarRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        scene = ws.root / "Level.json";
        std::ofstream(scene, std::ios::binary) << R"({"version": 1, "entities": []})";
    }
    std::vector<std::string> Run(const std::string& exec, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--window=0,0,1024,576", "--frames=40"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--exec=wait 3;editor.open Level.json;" + exec);
        return RunForLog(ws, program, args);
    }
    Workspace ws;
    fs::path program;
    fs::path scene;
};

TEST_F(ViewportToolbarRun, ItemsReachTheShellAndTheRendererAndAreKeptForTheNextRun) {
    const std::vector<std::string> log = Run(
        "editor.viewport state;r.wireframe;editor.viewport toolbar viz Wireframe;wait 2;r.wireframe;"
        "editor.viewport toolbar viz Normals;wait 2;r.wireframe;editor.viewport toolbar snap;editor.viewport toolbar view Top;"
        "editor.viewport toolbar speed 25;editor.viewport toolbar pivot;editor.viewport toolbar game;wait 2;"
        "editor.viewport toolbar bogus;editor.viewport rect;editor.viewport state");
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.viewport state -> gizmo translate, snap off, space world, pivot selection center, grid on, "
         "stats on, viz Lit, view Perspective, realtime on, game view off, speed 10.0, fov 60",
         "[App] --exec: r.wireframe -> r.wireframe = 0", "[Editor] Viewport visualization: Wireframe",
         "[App] --exec: r.wireframe -> r.wireframe = 1", "[Editor] Viewport visualization: Normals",
         "[App] --exec: r.wireframe -> r.wireframe = 0", "[App] --exec: editor.viewport toolbar bogus -> usage: editor.viewport toolbar",
         "[App] --exec: editor.viewport state -> gizmo translate, snap on, space world, pivot each object, grid on, stats on, "
         "viz Normals, view Top, realtime on, game view on, speed 25.0, fov 60"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    // What the toolbar chose comes back in the next run, all but the pivot and game view.
    const std::vector<std::string> next = Run("editor.viewport state");
    EXPECT_TRUE(ContainsInOrder(next,
                                {"[App] --exec: editor.viewport state -> gizmo translate, snap on, space world, pivot selection "
                                 "center, grid on, stats on, viz Normals, view Top, realtime on, game view off, speed 25.0, fov 60"},
                                &missing))
        << missing << "\n" << ExecTrail(next);
}

TEST_F(ViewportToolbarRun, AMouseClickOnTheRealtimeButtonTogglesItAndTheBandKeepsClicksFromTheScene) {
    const std::vector<std::string> probe = Run("editor.viewport rect");
    double r[4] = {};
    ASSERT_TRUE(ViewportRect(probe, r)) << ExecTrail(probe);
    // The button's right edge is 10 px inside the view's, 28 px above its bottom.
    const int bx = int(r[0] + r[2] - 40.0), by = int(r[1] + r[3] - 17.0);
    // A cube under the middle of the toolbar band: a click there is the band's.
    const int tx = int(r[0] + r[2] * 0.5), ty = int(r[1] + 12.0);
    char clicks[256];
    std::snprintf(clicks, sizeof(clicks),
                  "input.mouse %d %d;wait 1;input.mouse %d %d left down;wait 1;input.mouse %d %d left up;wait 2;"
                  "input.mouse %d %d;wait 1;input.mouse %d %d left down;wait 1;input.mouse %d %d left up;wait 2;",
                  bx, by, bx, by, bx, by, tx, ty, tx, ty, tx, ty);
    const std::vector<std::string> log = Run("editor.viewport drop actor " + std::to_string(tx) + " " + std::to_string(ty) +
                                             " cube;editor.selection;" + clicks + "editor.selection;editor.viewport state");
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.selection -> Cube*", "[App] --exec: editor.selection -> Cube*",
                                 "realtime off, game view off"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
}

struct LaidOutPiece {
    std::string name;
    double x = 0, y = 0, w = 0, h = 0;
    std::string shows;  // a number field's text as far as the field shows it
};

// "editor.viewport layout -> toolbar x y w h rows n; <piece> x y w h [shows <text>]; ...; realtime x y w h;
// axis x y w h" as pieces, the strip first.
std::vector<LaidOutPiece> ViewportLayout(const std::vector<std::string>& log) {
    std::vector<LaidOutPiece> pieces;
    std::istringstream list(ExecReply(log, "editor.viewport layout"));
    for (std::string part; std::getline(list, part, ';');) {
        std::istringstream in(part);
        LaidOutPiece piece;
        std::string word;
        if (!(in >> piece.name >> piece.x >> piece.y >> piece.w >> piece.h)) continue;
        if (in >> word && word == "shows") in >> piece.shows;
        pieces.push_back(piece);
    }
    return pieces;
}

bool Overlap(const LaidOutPiece& a, const LaidOutPiece& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// At small and large windows and UI scales 1 and 2 every toolbar piece lies
// inside the viewport and its strip, the speed and field-of-view fields show
// their whole values, the axis gizmo's box lies inside the viewport clear of
// every piece and the realtime button (below the strip at the right where there
// is room, else in the bottom-left corner, else in the strip's free top-right
// corner), and on screen the gizmo's coloured axes are drawn in its box and
// nowhere else in the strip's right end. The realtime button is as tall as the
// strip's Game button, and the stats lines end inside the viewport, their last
// line drawn, clear of the gizmo and the button.
TEST_F(ViewportToolbarRun, TheStripFitsTheViewportAndTheAxisGizmoSitsBelowIt) {
    struct Case {
        int width, height;
        const char* scale;
        bool widest;        // the fields at their widest values, not the defaults
        const char* place;  // where the gizmo goes: "below" the strip, the bottom-left "corner" or in the "strip"
        bool stats;         // a stats line fits between the strip and the viewport's bottom edge
    };
    for (const Case& c : {Case{1024, 576, "1.0", false, "below", true}, Case{1280, 720, "1.0", true, "below", true},
                          Case{1024, 576, "2.0", false, "strip", false}, Case{1280, 720, "2.0", true, "below", true},
                          Case{640, 360, "1.0", true, "corner", true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at UI scale " + c.scale);
        WriteFile(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json", std::string("{\"uiScale\": ") + c.scale + "}");
        fs::remove(ws.root / "userdata" / "Quarnel" / "editor_dock_layout.json");
        fs::remove(ws.EngineLog());  // each run's replies alone
        const fs::path shot = ws.root / "layout.png";
        const std::string window = "--window=0,0," + std::to_string(c.width) + "," + std::to_string(c.height);
        const std::string values = c.widest ? "editor.viewport toolbar speed 200;editor.viewport toolbar fov 120;"
                                            : "editor.viewport toolbar speed 10;editor.viewport toolbar fov 60;";
        const std::vector<std::string> log = RunForLog(
            ws, program,
            {window, "--frames=20", "--screenshot=" + shot.string(),
             "--exec=wait 3;editor.open Level.json;" + values + "wait 3;editor.viewport rect;editor.viewport layout"});
        double view[4] = {};
        ASSERT_TRUE(ViewportRect(log, view)) << ExecTrail(log);
        std::vector<LaidOutPiece> pieces = ViewportLayout(log);
        // The stats lines come last ("stats none" where none fit); the strip's pieces, the realtime button and
        // the gizmo before them.
        ASSERT_FALSE(pieces.empty()) << ExecTrail(log);
        const LaidOutPiece stats = pieces.back().name == "stats" ? pieces.back() : LaidOutPiece{};
        if (!stats.name.empty()) pieces.pop_back();
        EXPECT_EQ(!stats.name.empty(), c.stats) << ExecReply(log, "editor.viewport layout");
        ASSERT_GE(pieces.size(), 16u) << ExecTrail(log);
        const LaidOutPiece& strip = pieces.front();
        const LaidOutPiece& realtime = pieces[pieces.size() - 2];
        const LaidOutPiece& axis = pieces.back();
        ASSERT_EQ(strip.name, "toolbar");
        ASSERT_EQ(axis.name, "axis") << "the axis gizmo is drawn: " << ExecReply(log, "editor.viewport layout");
        ASSERT_EQ(realtime.name, "realtime");
        std::vector<std::string> names;
        for (size_t i = 1; i + 2 < pieces.size(); ++i) {
            const LaidOutPiece& p = pieces[i];
            if (p.name != "|") names.push_back(p.name);
            EXPECT_GE(p.x, view[0]) << p.name;
            EXPECT_LE(p.x + p.w, view[0] + view[2]) << p.name << " runs past the viewport's right edge";
            EXPECT_GE(p.y, strip.y) << p.name;
            EXPECT_LE(p.y + p.h, strip.y + strip.h) << p.name << " is cut by its strip";
            EXPECT_FALSE(Overlap(p, axis)) << p.name << " lies under the axis gizmo";
            EXPECT_FALSE(Overlap(p, realtime)) << p.name << " lies under the realtime button";
            if (p.name == "speed") EXPECT_EQ(p.shows, c.widest ? "200.00" : "10.00") << "the speed field shows its whole value";
            if (p.name == "fov") EXPECT_EQ(p.shows, c.widest ? "120.00" : "60.00") << "the field of view shows its whole value";
            for (size_t j = 1; j < i; ++j) EXPECT_FALSE(Overlap(p, pieces[j])) << p.name << " over " << pieces[j].name;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"move", "rotate", "scale", "snap", "space", "pivot", "grid", "stats", "viz",
                                                   "speed", "fov", "game", "view"}));
        EXPECT_LE(strip.y + strip.h, view[1] + view[3]) << "the strip fits the viewport's height";
        EXPECT_GE(axis.x, view[0]);
        EXPECT_GE(axis.y, view[1]);
        EXPECT_LE(axis.x + axis.w, view[0] + view[2]) << "the axis gizmo lies inside the viewport";
        EXPECT_LE(axis.y + axis.h, view[1] + view[3]) << "the axis gizmo lies inside the viewport";
        EXPECT_FALSE(Overlap(axis, realtime)) << "the axis gizmo lies over the realtime button";
        // The realtime button grows with the scale as the strip's buttons do, and stays inside the viewport.
        const auto game = std::find_if(pieces.begin(), pieces.end(), [](const LaidOutPiece& p) { return p.name == "game"; });
        ASSERT_NE(game, pieces.end());
        EXPECT_EQ(realtime.h, game->h) << "the realtime button is as tall as the Game button";
        EXPECT_LE(realtime.y + realtime.h, view[1] + view[3]) << "the realtime button lies inside the viewport";
        // The stats lines lie under the strip, clear of the gizmo and the button, and end above the viewport's
        // bottom edge: where there is no room for all of them, the last ones are left out.
        if (!stats.name.empty()) {
            EXPECT_GE(stats.y, strip.y + strip.h) << "the stats lines start under the strip";
            EXPECT_GE(stats.x, view[0]);
            EXPECT_LE(stats.y + stats.h, view[1] + view[3]) << "the stats lines run below the viewport";
            EXPECT_FALSE(Overlap(stats, axis)) << "the stats lines lie under the axis gizmo";
            EXPECT_FALSE(Overlap(stats, realtime)) << "the stats lines lie under the realtime button";
        }
        const std::string place = axis.x == view[0] + 8 && axis.y + axis.h == view[1] + view[3] - 8 ? "corner"
                                  : axis.x + axis.w == view[0] + view[2] - 16 && axis.y == strip.y + strip.h + 8 ? "below"
                                  : axis.x + axis.w == view[0] + view[2] - 16 && axis.y == strip.y + 8       ? "strip"
                                                                                                             : "elsewhere";
        EXPECT_EQ(place, c.place) << ExecReply(log, "editor.viewport layout");
        // Smaller only where the viewport has no room for the whole gizmo, and never below half its size.
        if (place != "corner") EXPECT_EQ(axis.w, 68);
        EXPECT_GE(axis.w, 34);
        EXPECT_EQ(axis.w, axis.h);

        // The axes' red, green and blue (as bright as they are drawn) in a band of the picture.
        Image image;
        ASSERT_TRUE(LoadImage(shot, image));
        ASSERT_EQ(image.width, c.width);
        const auto axisPixels = [&](int x0, int y0, int x1, int y1) {
            size_t n = 0;
            for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
                for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
                    const unsigned char* p = &image.rgba[(size_t(y) * image.width + x) * 4];
                    const int top = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
                    n += top >= 200 && low <= 120;
                }
            }
            return n;
        };
        const int right = int(view[0] + view[2]);
        EXPECT_GT(axisPixels(int(axis.x), int(axis.y), int(axis.x + axis.w), int(axis.y + axis.h)), 40u) << "the axes are drawn";
        const int x0 = right - 120, y0 = int(strip.y), y1 = int(strip.y + strip.h);
        const size_t inBox = axisPixels(std::max(x0, int(axis.x)), std::max(y0, int(axis.y)), std::min(right, int(axis.x + axis.w)),
                                        std::min(y1, int(axis.y + axis.h)));
        EXPECT_EQ(axisPixels(x0, y0, right, y1) - inBox, 0u) << "no axis is drawn over the strip outside the gizmo's box";
        // The stats lines' green is on screen in the lower half of their box: the last line is not cut away.
        if (!stats.name.empty())
            EXPECT_GT(axisPixels(int(stats.x), int(stats.y + stats.h * 0.5), int(stats.x + stats.w), int(stats.y + stats.h)),
                      10u)
                << "the last stats line is drawn";
    }
}

// "Drawn on demand: N of M frames drawn", or -1 when every frame was drawn.
long DrawnOnDemand(const std::vector<std::string>& log, long& total) {
    const std::string prefix = "Drawn on demand: ";
    for (const std::string& line : log) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        long drawn = -1;
        if (std::sscanf(line.c_str() + at + prefix.size(), "%ld of %ld", &drawn, &total) == 2) return drawn;
    }
    return -1;
}

TEST_F(ViewportToolbarRun, WithRealtimeOffFramesAreDrawnOnlyAfterInputAndTheLastShowsTheScene) {
    const fs::path shots[2] = {ws.root / "realtime.png", ws.root / "on_demand.png"};
    std::vector<std::string> logs[2];
    for (int off = 0; off < 2; ++off) {
        // Quiet stretches, then a mouse move, then quiet again up to the captured last frame.
        const std::string exec = std::string("wait 3;editor.open Level.json;editor.viewport drop actor 500 300 cube;") +
                                 (off ? "editor.viewport toolbar realtime;" : "") +
                                 "wait 25;input.mouse 300 200;wait 25;editor.viewport state";
        logs[off] = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=80", "--screenshot=" + shots[off].string(),
                                            "--exec=" + exec});
        ASSERT_FALSE(logs[off].empty());
    }
    long total = 0;
    EXPECT_EQ(DrawnOnDemand(logs[0], total), -1) << "realtime draws every frame";
    EXPECT_TRUE(ContainsAny(logs[1], "realtime off")) << ExecTrail(logs[1]);
    const long drawn = DrawnOnDemand(logs[1], total);
    EXPECT_EQ(total, 80);
    // Start-up and the commands, the mouse move and the capture: each a few settling frames.
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 30) << "the quiet stretches are not drawn";

    // What is on screen at the end is the scene as a realtime run shows it, the button's label aside.
    Image realtime, onDemand;
    ASSERT_TRUE(LoadImage(shots[0], realtime));
    ASSERT_TRUE(LoadImage(shots[1], onDemand));
    // Toasts, the status text and the frame-rate line go by the clock, and the run that
    // draws on demand is through its 80 frames in a fraction of the other's time.
    TakeRectFrom(realtime, onDemand, 688, 452, 336, 92);
    TakeStatusBarFrom(realtime, onDemand);
    TakeRectFrom(realtime, onDemand, 0, 290, 240, 20);
    EXPECT_LT(DifferingShare(realtime, onDemand, 8), 0.01);
}

TEST_F(ViewportToolbarRun, ADroppedEffectFilePlacesAnEntityPlayingItAndABrokenOnePlacesNothing) {
    WriteFile(ws.root / "FX" / "fire.zorvvfx", R"({"emitters": [{"name": "Flame", "spawnRate": 20}]})");
    WriteFile(ws.root / "FX" / "broken.zorvvfx", "{ not an effect");
    const std::vector<std::string> log =
        Run("editor.viewport drop asset 390 300 FX/fire.zorvvfx;editor.viewport drop asset 390 300 FX/broken.zorvvfx;"
            "editor.undo;editor.redo;wait 3;editor.save");
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Spawned entity 'fire' from drag-drop: FX/fire.zorvvfx",
                                 "[Editor] Viewport drop: Nothing placed for 'FX/broken.zorvvfx': the effect did not load (see the log)",
                                 "[App] --exec: editor.viewport drop asset 390 300 FX/broken.zorvvfx -> nothing dropped: FX/broken.zorvvfx",
                                 // The step undone is the effect's: the broken file made none.
                                 "[App] --exec: editor.undo -> undone Drop Asset", "[App] --exec: editor.redo -> redone Drop Asset",
                                 "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    std::map<std::string, json> byName;
    const json saved = json::parse(std::ifstream(scene), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("entities")) << saved.dump();
    for (const json& e : saved["entities"]) byName[e.value("Name", "")] = e;
    ASSERT_TRUE(byName.count("fire"));
    EXPECT_EQ(byName["fire"]["VFX"]["path"], "FX/fire.zorvvfx");
    EXPECT_EQ(byName["fire"]["VFX"]["active"], true);
    EXPECT_NEAR(byName["fire"]["Transform"]["position"][1].get<double>(), 0.0, 1e-3) << "on the ground under the point";
    EXPECT_FALSE(byName.count("broken")) << "no entity with nothing to show";
}

// The browser's grid on screen: a script's tile in the scripts' colour (the
// frame tests check every type's colour against the draw list). The window is
// tall enough for the whole tile under the browser's toolbar, which takes three
// rows of the narrow dock.
TEST(CliContentBrowserGridWindow, TilesAreDrawnInTheirTypesColour) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    WriteFile(ws.root / "projects" / "Game" / "Game.zorvproj", R"({"name": "Game", "settings": {}})");
    const fs::path prefs = ws.root / "userdata" / "Quarnel";
    WriteFile(prefs / "recent_projects.json", json::array({(ws.root / "projects/Game/Game.zorvproj").string()}).dump());
    WriteFile(prefs / "editor_prefs.json", R"({"showLauncherOnStartup": false})");
    // Listed before the project's own file, so its tile comes first in the narrow grid.
    WriteFile(ws.root / "projects" / "Game" / "Door.lua", "return {}\n");
    const fs::path shot = ws.root / "grid.png";
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,1024,720", "--frames=30", "--screenshot=" + shot.string(),
                   "--exec=wait 2;editor.panel Content Browser;editor.content view grid;editor.content list"});
    ASSERT_TRUE(ContainsAny(log, "editor.content view grid -> view grid")) << ExecTrail(log);
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    // Pixels of a colour: the UI writes its colours as they are given.
    const auto count = [&](int r, int g, int b) {
        size_t n = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            if (std::abs(image.rgba[i] - r) <= 3 && std::abs(image.rgba[i + 1] - g) <= 3 && std::abs(image.rgba[i + 2] - b) <= 3) ++n;
        }
        return n;
    };
    const size_t tile = 70 * 70;  // most of an 80 px tile, its border and name aside
    EXPECT_GT(count(153, 77, 204), tile) << "the script's tile";
}

}  // namespace
