// The gameplay debugger: each section's lines for present and missing
// components, the category check boxes, the selection and the navigation
// mesh; then both windows in the running editor, driven by their commands.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/Perception.h"
#include "editor/panels/debug/GameplayDebuggerPanel.h"
#include "editor/panels/debug/ViewportOverlayPanel.h"
#include "editor/panels/debug/VisualLoggerPanel.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using Lines = std::vector<std::string>;

// Checks the gameplay debugger at three depths: the functions that turn components into lines, the
// panel drawn alone by ViewportOverlayDraw, and the gameplay debugger and visual logger windows in
// a running editor under GameplayWindows. The line functions take a world and an entity and return
// plain strings, so the first tests need no gui. The drawn tests set the selection, draw a frame
// and search its texts. The editor tests change components or level data, step a frame so the
// panels notice, and read the result through console replies. Exact spacing in the expected
// strings is part of what is tested.
EntityID Named(core::World& world, const char* name) {
    const EntityID e = world.CreateEntity();
    NameComponent n;
    // At most size - 1 characters are copied, so a longer name is cut and the last byte stays as
    // NameComponent set it up.
    std::strncpy(n.name, name, sizeof(n.name) - 1);
    world.AddComponent(e, n);
    return e;
}

TEST(ViewportOverlaySections, EachSectionReadsItsComponentOrSaysItIsMissing) {
    core::World world;
    // Has a Transform and none of the inspected components, so each section has to answer with its
    // own note instead of reading a component that is not there.
    const EntityID bare = world.CreateEntity();
    world.AddComponent(bare, Transform{});
    EXPECT_EQ(ViewportOverlayPanel::AIControllerLines(world, bare), Lines{"  (no AIController component)"});
    EXPECT_EQ(ViewportOverlayPanel::PerceptionLines(world, bare), Lines{"  (no PerceptionComponent)"});
    EXPECT_EQ(ViewportOverlayPanel::PhysicsLines(world, bare), Lines{"  (no RigidBody component)"});

    const EntityID guard = Named(world, "Guard");
    AIControllerComponent controller;
    // Two different slot numbers, so that swapped tree and blackboard lines would fail.
    controller.treeSlot = 3;
    controller.blackboardSlot = 4;
    controller.active = false;
    world.AddComponent(guard, controller);
    // The expected list is in parentheses because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(ViewportOverlayPanel::AIControllerLines(world, guard),
              (Lines{"  BehaviorTree: 3", "  Blackboard:    4", "  Active:        no"}));

    // 0 to 3 are the named states; 4, just past the last, and 255, the largest byte, check that a
    // value out of range gives "?" and not a read beyond a name table.
    const std::vector<std::pair<uint8_t, const char*>> awareness = {
        {0, "Unaware"}, {1, "Suspicious"}, {2, "Detected"}, {3, "Lost"}, {4, "?"}, {255, "?"}};
    for (const auto& [value, name] : awareness) {
        // SetComponent fits both cases the loop meets: the first pass finds no PerceptionComponent
        // on the guard, the later ones replace it.
        world.SetComponent(guard, PerceptionComponent{25.0f, 120.0f, 12.5f, value});
        // The bytes C2 B0 are the degree sign in UTF-8. The value is streamed as int, since a
        // uint8_t would print as a character.
        EXPECT_EQ(ViewportOverlayPanel::PerceptionLines(world, guard),
                  (Lines{std::string("  Awareness:      ") + name, "  Sight Radius:   25.0", "  Sight Angle:    120.0\xC2\xB0",
                         "  Hearing Radius: 12.5"}))
            << int(value);
    }

    const std::vector<std::pair<uint8_t, const char*>> motions = {{0, "Static"}, {1, "Kinematic"}, {2, "Dynamic"}, {3, "?"}};
    for (const auto& [motion, name] : motions) {
        // A new body on each pass, so nothing carries over from the motion before. The two
        // dampings differ and need three decimals, which shows both the format and the order of
        // the lines.
        RigidBodyComponent body;
        body.bodyId = 17;
        body.motionType = motion;
        body.mass = 2.5f;
        body.linearDamping = 0.125f;
        body.angularDamping = 0.25f;
        body.isTrigger = true;
        // Continuous collision is on for Dynamic alone, so the table covers "yes" once and "no"
        // three times.
        body.continuousCollision = motion == motion_type::Dynamic;
        world.SetComponent(guard, body);
        EXPECT_EQ(ViewportOverlayPanel::PhysicsLines(world, guard),
                  (Lines{"  BodyID:    17", std::string("  Motion:    ") + name, "  Mass:      2.50 kg", "  Lin Damp:  0.125",
                         "  Ang Damp:  0.250", "  Trigger:   yes",
                         std::string("  CCD:       ") + (motion == motion_type::Dynamic ? "yes" : "no")}))
            << int(motion);
    }
}

TEST(ViewportOverlaySections, TheNavSectionPlacesTheSelectedEntityOnTheMesh) {
    core::World world;
    ai::NavMesh mesh;
    // Ten by ten units at a cell size of 1 give 10 * 10 = 100 polygons.
    mesh.BuildGrid({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 10.0f}, 1.0f);
    ASSERT_EQ(mesh.polygons.size(), 100u);
    ViewportOverlayPanel overlay;
    // Without a mesh the section is this one note, whatever entity is passed.
    EXPECT_EQ(overlay.NavMeshLines(world, {}), Lines{"  No navigation built (Build > Build Navigation)."});
    // The overlay keeps a pointer and the mesh is declared before it, so the mesh outlives the
    // overlay.
    overlay.navMesh = &mesh;

    const EntityID walker = world.CreateEntity();
    Transform t;
    world.AddComponent(walker, t);
    const EntityID floating = world.CreateEntity();  // no transform
    const EntityID gone = world.CreateEntity();
    world.AddComponent(gone, Transform{});
    // The handle is kept after the entity is destroyed; it stands for a selection that has gone
    // stale.
    world.DestroyEntity(gone);

    const std::string head0 = "  Polygons:  100   cell 1.00 m";
    const std::string head1 = "  Bounds:    (0.0, 0.0, 0.0) - (10.0, 0.0, 10.0)";
    const std::string none = "  Select an entity to see where it stands on the mesh.";
    // The first two lines are the same for all cases, so a case holds just the last one.
    struct Case {
        const char* what;
        EntityID entity;
        glm::vec3 at;
        std::string last;
    };
    // A corner cell has two neighbours, an inner one four.
    const uint32_t inner = mesh.FindPolygonAt({5.5f, 0.0f, 5.5f}, 2.0f);
    const uint32_t corner = mesh.FindPolygonAt({0.5f, 0.0f, 0.5f}, 2.0f);
    // The indices go into the expected texts, so a lookup that found no polygon has to stop the
    // test here.
    ASSERT_LT(inner, mesh.polygons.size());
    ASSERT_LT(corner, mesh.polygons.size());
    // The corner case stands at y = 1 and still reads height 0.00, so the height is not the
    // entity's own. The distance off the mesh runs to the cell's centre: from x = -3.5 to the
    // centre at 0.5 is 4.00, where the edge at 0 would give 3.50. Standing 30 above a cell counts
    // as off the mesh too.
    const std::vector<Case> cases = {
        {"nothing selected", {}, {}, none},
        {"no transform", floating, {}, none},
        {"destroyed", gone, {}, none},
        {"inside", walker, {5.5f, 0.0f, 5.5f}, "  Selected:  on polygon " + std::to_string(inner) + " (height 0.00, 4 neighbours)"},
        {"a corner", walker, {0.5f, 1.0f, 0.5f}, "  Selected:  on polygon " + std::to_string(corner) + " (height 0.00, 2 neighbours)"},
        {"beside the mesh", walker, {-3.5f, 0.0f, 0.5f},
         "  Selected:  off the mesh; nearest polygon " + std::to_string(corner) + " at 4.00 m"},
        {"high above it", walker, {0.5f, 30.0f, 0.5f},
         "  Selected:  off the mesh; nearest polygon " + std::to_string(corner) + " at 30.00 m"},
    };
    for (const Case& c : cases) {
        // Three cases have nothing to move. The check for life comes first, so a dead or empty
        // handle is never asked for its components.
        if (world.IsAlive(c.entity) && world.HasComponent<Transform>(c.entity))
            world.GetComponent<Transform>(c.entity).position = c.at;
        EXPECT_EQ(overlay.NavMeshLines(world, c.entity), (Lines{head0, head1, c.last})) << c.what;
    }
    ai::NavMesh empty;
    overlay.navMesh = &empty;
    // A mesh that exists but holds no polygons reads the same as no mesh at all.
    EXPECT_EQ(overlay.NavMeshLines(world, walker), Lines{"  No navigation built (Build > Build Navigation)."});
}

// The window alone over a world of the test's own.
class ViewportOverlayDraw : public ui::test::GuiFrames {
protected:
    // The guard gets a controller and perception but no RigidBody, so the Physics section has its
    // "missing" note to show. Nothing is selected until a test sets `selected`.
    void SetUp() override {
        GuiFrames::SetUp();
        guard = Named(world, "Guard");
        world.AddComponent(guard, AIControllerComponent{});
        world.AddComponent(guard, PerceptionComponent{});
    }
    void Step() {
        Frame([&] {
            gui.Begin("Gameplay Debugger", {0.0f, 0.0f, 600.0f, 560.0f});
            overlay.Draw(world, gui, selected);
            gui.End();
        });
    }
    // Draws a frame of its own and then copies its texts, so a caller sees the present state
    // without calling Step first. Shows goes through here and therefore draws a frame per call.
    std::vector<std::string> Drawn() {
        Step();
        std::vector<std::string> out;
        for (const ui::TextCmd* t : Texts()) out.push_back(t->text);
        return out;
    }
    bool Shows(const std::string& text) {
        for (const std::string& t : Drawn())
            if (t == text) return true;
        return false;
    }
    // Clicks the last text reading so: a section's header is drawn below the check box of its name.
    bool Click(const std::string& text) {
        // Step is passed along so that the frames needed by the click draw this same window.
        return ClickLastText(text, [this] { Step(); });
    }

    core::World world;
    EntityID guard;
    // Handed to the panel at each Step. A default EntityID means no selection.
    EntityID selected;
    ViewportOverlayPanel overlay;
};

TEST_F(ViewportOverlayDraw, WithoutASelectionOnlyTheNoteAndTheNavSectionShow) {
    // One frame is kept for the checks below, so the counts describe the same picture.
    const std::vector<std::string> drawn = Drawn();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Select an entity in the World Outliner to inspect."), drawn.end());
    // "Perception" and "Physics" are the check boxes' only: no section is drawn.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "AI Controller"), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Perception"), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Physics"), 1);
    EXPECT_TRUE(Shows("Nav Mesh"));
    EXPECT_TRUE(Shows("  No navigation built (Build > Build Navigation).")) << "the Nav section is open at first";
    selected = guard;
    // The selection still holds the old handle. The panel has to find out for itself that the
    // entity is dead, as nothing clears `selected`.
    world.DestroyEntity(guard);
    EXPECT_TRUE(Shows("Select an entity in the World Outliner to inspect.")) << "a destroyed selection is no selection";
}

// The viewport's box: its lines follow the switches and the components, its
// height the line count; a dead or missing selection or the switch off hides it.
TEST_F(ViewportOverlayDraw, TheViewportBoxFollowsTheSwitchesAndTheSelection) {
    AIControllerComponent controller;
    controller.treeSlot = 2;
    controller.blackboardSlot = 5;
    controller.active = false;
    world.SetComponent(guard, controller);
    // Awareness 7 is none of the named states. The box's short line reads "Unaware" for it,
    // whereas the window's section gives "?" for such values.
    world.SetComponent(guard, PerceptionComponent{20.0f, 120.0f, 15.0f, 7});
    RigidBodyComponent body;
    body.motionType = 0;
    body.mass = 80.0f;
    // Added and not set like the other two, as SetUp gives the guard no body.
    world.AddComponent(guard, body);
    // The box's title uses the entity's index even though the guard has a name. The bytes E2 80 94
    // are a long dash in UTF-8.
    const std::string title = "GP Debugger \xE2\x80\x94 Entity " + std::to_string(guard.index);
    // Draws the box from the lines of the moment and returns the heights of the filled rectangles
    // in that frame. An empty result means that no box was drawn.
    const auto box = [&] {
        Frame([&] { ViewportOverlayPanel::DrawViewportBox(gui, overlay.ViewportOverlayLines(world, selected), 100.0f, 50.0f); });
        std::vector<float> heights;
        for (auto& c : gui.drawList.commands)
            if (c.Kind() == ui::DrawCommandKind::FillRect) heights.push_back(c.As<ui::FillRectCmd>().rect.h);
        return heights;
    };
    selected = guard;
    EXPECT_TRUE(overlay.ViewportOverlayLines(world, selected).empty()) << "the overlay starts off";
    EXPECT_TRUE(box().empty());
    overlay.enabled = true;
    EXPECT_EQ(overlay.ViewportOverlayLines(world, selected),
              (Lines{title, "AI: BT=2 BB=5 paused", "Perc: Unaware  sight=20 hear=15", "Phys: Static  mass=80.0kg"}));
    // Four lines give 76 and the title alone gives 28 further down: (76 - 28) / 3 = 16 per line,
    // plus a fixed 12.
    EXPECT_EQ(box(), std::vector<float>{76.0f});
    ASSERT_FALSE(Texts().empty());
    // The box was placed at 100, 50, so its first text starts 18 to the right and 86 below that
    // point. box() has just drawn the frame that Texts() reads.
    EXPECT_EQ(Texts()[0]->position.x, 118.0f);
    EXPECT_EQ(Texts()[0]->position.y, 136.0f);
    // An assignment, not a bit added: AI, Perception and Physics go off together and the title is
    // all that remains.
    overlay.categories = ViewportOverlayPanel::kNav;
    EXPECT_EQ(overlay.ViewportOverlayLines(world, selected), Lines{title}) << "Nav adds no line";
    EXPECT_EQ(box(), std::vector<float>{28.0f});
    world.DestroyEntity(guard);
    // The switch is still on here, so it is the dead selection alone that empties the lines.
    EXPECT_TRUE(overlay.ViewportOverlayLines(world, selected).empty());
    selected = {};
    EXPECT_TRUE(box().empty());
}

TEST_F(ViewportOverlayDraw, SectionsStartClosedAndOpenOnAClick) {
    selected = guard;
    EXPECT_TRUE(Shows("Inspecting: Guard"));
    EXPECT_TRUE(Shows("AI Controller"));
    // The header is there while its lines are not, which is what a closed section looks like.
    EXPECT_FALSE(Shows("  Active:        yes"));
    ASSERT_TRUE(Click("AI Controller"));
    EXPECT_TRUE(Shows("  Active:        yes"));
    EXPECT_TRUE(Shows("Physics"));
    ASSERT_TRUE(Click("Physics"));
    // An open section without its component shows the note instead of staying blank.
    EXPECT_TRUE(Shows("  (no RigidBody component)"));
    // "Physics" is drawn twice, as a check box and as a header. The bit still being set proves
    // that the click reached the header and did not switch the category off.
    EXPECT_NE(overlay.categories & ViewportOverlayPanel::kPhysics, 0u);
}

TEST_F(ViewportOverlayDraw, EachCategoryCheckBoxTogglesItsBitAndItsSection) {
    selected = guard;
    struct Case {
        const char* box;
        uint32_t bit;
        const char* header;
    };
    const std::vector<Case> cases = {{"AI", ViewportOverlayPanel::kAI, "AI Controller"},
                                     {"Perception", ViewportOverlayPanel::kPerception, "Perception"},
                                     {"Physics", ViewportOverlayPanel::kPhysics, "Physics"},
                                     {"Nav", ViewportOverlayPanel::kNav, "Nav Mesh"}};
    for (const Case& c : cases) {
        // Counts the header text over the whole window. "Perception" and "Physics" also match
        // their check boxes, so the count falls from 2 to 1 there and from 1 to 0 for "AI
        // Controller" and "Nav Mesh"; comparing with the count before covers both.
        const auto headerCount = [&] {
            const std::vector<std::string> drawn = Drawn();
            return std::count(drawn.begin(), drawn.end(), c.header);
        };
        const auto before = headerCount();
        // The check box is the first text of its name (sections come below the boxes).
        Step();
        const ui::TextCmd* box = nullptr;
        for (const ui::TextCmd* t : Texts())
            if (!box && t->text == c.box) box = t;
        ASSERT_NE(box, nullptr) << c.box;
        // Clicked by hand because Click takes the last text of a name, which would be the header
        // for Perception and Physics. The box's position is read before the next Step draws new
        // texts.
        MoveMouse(box->position.x + 3.0f, box->position.y + box->size * 0.5f);
        Step();
        Press();
        Step();
        Release();
        Step();
        EXPECT_EQ(overlay.categories & c.bit, 0u) << c.box;
        EXPECT_EQ(headerCount(), before - 1) << c.header << " is not drawn with its bit cleared";
    }
    // The cases run on one panel without switching anything back on, so at the end the four bits
    // are clear together. `enabled` is a separate switch that none of these clicks touched.
    EXPECT_EQ(overlay.categories & 0xFu, 0u);
    EXPECT_FALSE(overlay.enabled);
    ASSERT_TRUE(Click("Viewport Overlay"));
    EXPECT_TRUE(overlay.enabled);
}

TEST_F(ViewportOverlayDraw, AnUnnamedEntityIsShownByItsIndex) {
    // Entities are created until one receives index 42, so the expected text can be a fixed
    // string. None of them gets a NameComponent, which is what brings up the fallback.
    EntityID unnamed;
    while (unnamed.index != 42) unnamed = world.CreateEntity();
    selected = unnamed;
    EXPECT_TRUE(Shows("Inspecting: Entity 42"));
}

// Both windows in the running editor.
class GameplayWindows : public frames::EditorFrames {
protected:
    // Looks a registered panel up by name and type. The check is an EXPECT because GoogleTest's
    // ASSERT macros return without a value and do not compile in a function that returns one.
    template <class T>
    T& Panel(const char* name) {
        T* panel = app->Registry().FindPanelAs<T>(name);
        EXPECT_NE(panel, nullptr) << name;
        return *panel;
    }
};

TEST_F(GameplayWindows, TheVisualLoggerRecordsAwarenessChangesOfTheEditedLevel) {
    VisualLoggerPanel& panel = Panel<VisualLoggerPanel>("Visual Logger");
    EXPECT_EQ(VisualLogger::Current(), &panel.Logger()) << "the editor's logger is the process's";
    ASSERT_TRUE(app->ShowPanel("Visual Logger", "Console"));
    const EntityID guard = Named(world, "Guard");
    world.AddComponent(guard, PerceptionComponent{20.0f, 90.0f, 10.0f, ai::awareness::Detected});
    Step();
    // The logger starts out not recording, so a guard already in Detected leaves no event.
    EXPECT_EQ(frames::Console("editor.vlog list"), "0 of 0 events");
    // Changed before recording begins: the first recorded frame takes Suspicious as the starting
    // point, and the step from Detected is not reported afterwards.
    world.GetComponent<PerceptionComponent>(guard).awareness = ai::awareness::Suspicious;
    Step();
    EXPECT_EQ(frames::Console("editor.vlog record"), "recording");
    Step();  // first sighting: Suspicious, nothing logged
    world.GetComponent<PerceptionComponent>(guard).awareness = ai::awareness::Lost;
    // Lost now differs from the remembered Suspicious, which makes this frame log the one event
    // the rest of the test works with.
    Step();
    const std::string id = "E" + std::to_string(guard.index) + " \xE2\x80\x94 Awareness \xE2\x86\x92 Lost";
    const std::string listed = frames::Console("editor.vlog list");
    // The reply is checked at both ends, since the time between them depends on the run. rfind
    // with position 0 asks whether the text begins so; the category is padded to eight characters.
    EXPECT_EQ(listed.rfind("1 of 1 events; [", 0), 0u) << listed;
    EXPECT_TRUE(listed.ends_with("s] [AI      ] " + id)) << listed;
    bool drawn = false;
    for (const ui::TextCmd* t : Texts()) drawn = drawn || t->text.ends_with(id);
    EXPECT_TRUE(drawn) << "the window lists the event";

    struct Case {
        const char* command;
        const char* reply;  // how the reply begins
        size_t shown;
    };
    // The filters pile up from row to row. An entity number above 65535 is held at 65535 and hides
    // the event; the malformed "1x" leaves that filter in place, so still nothing shows until
    // "entity 0" brings the event back. Text matching ignores case, and an empty text lifts that
    // filter. Stop keeps what was recorded, clear drops it.
    const std::vector<Case> cases = {
        {"editor.vlog entity 65536", "entity filter 65535", 0},
        {"editor.vlog entity 1x", "usage: ", 0},
        {"editor.vlog entity 0", "entity filter 0", 1},
        {"editor.vlog category AI off", "AI off", 0},
        {"editor.vlog category AI on", "AI on", 1},
        {"editor.vlog category Sound off", "unknown category Sound", 1},
        {"editor.vlog text LOST", "message filter 'LOST'", 1},
        {"editor.vlog text found", "message filter 'found'", 0},
        {"editor.vlog text", "message filter ''", 1},
        {"editor.vlog time -1", "events up to ", 1},  // raised to the event's time
        {"editor.vlog time nan", "usage: ", 1},
        {"editor.vlog time latest", "following the latest event", 1},
        {"editor.vlog stop", "stopped with 1 events", 1},
        {"editor.vlog clear", "cleared", 0},
    };
    for (const Case& c : cases) {
        const std::string reply = frames::Console(c.command);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.command << ": " << reply;
        // A frame between the command and the listing lets the window draw with the new filter
        // before the count is read.
        Step();
        // Just the shown count is compared, as the total after "of" also changes once the log is
        // cleared.
        EXPECT_EQ(frames::Console("editor.vlog list").rfind(std::to_string(c.shown) + " of ", 0), 0u) << c.command;
    }
    // Stopped: later changes are neither logged nor remembered.
    world.GetComponent<PerceptionComponent>(guard).awareness = ai::awareness::Detected;
    Step();
    // Clear has emptied the log, so an entry here could have come only from the change to Detected
    // made after the stop.
    EXPECT_TRUE(panel.Logger().Events().empty());
}

TEST_F(GameplayWindows, TheListReplyNamesEveryShownEventButListsOnlyTheNewest64) {
    EXPECT_EQ(frames::Console("editor.vlog record"), "recording");
    // Logged through the static call, which reaches the editor's logger. The events need no living
    // entity 3 and no change of awareness.
    for (int i = 0; i < 100; ++i) VisualLogger::Log(3, VisualLogger::kGameplay, "event " + std::to_string(i));
    const std::string reply = frames::Console("editor.vlog list");
    EXPECT_EQ(reply.rfind("100 of 100 events; [", 0), 0u) << reply.substr(0, 40);
    size_t rows = 0;
    // "; [" stands once after the opening count and once between neighbouring rows, so its number
    // equals the number of rows.
    for (size_t at = reply.find("; ["); at != std::string::npos; at = reply.find("; [", at + 1)) ++rows;
    EXPECT_EQ(rows, 64u);
    // 100 events with 64 listed leave out the first 36, events 0 to 35, so event 36 is the oldest
    // in the reply. The semicolon in the search text ends the number, so a longer one cannot
    // match.
    EXPECT_NE(reply.find("E3 \xE2\x80\x94 event 36;"), std::string::npos) << "the oldest one listed";
    EXPECT_EQ(reply.find("event 35;"), std::string::npos);
    EXPECT_TRUE(reply.ends_with("E3 \xE2\x80\x94 event 99"));
}

TEST_F(GameplayWindows, TheGameplayDebuggerShowsTheSelectionAndTheLevelsNavigation) {
    GameplayDebuggerPanel& panel = Panel<GameplayDebuggerPanel>("Gameplay Debugger");
    ASSERT_TRUE(app->ShowPanel("Gameplay Debugger", "Details"));
    const EntityID guard = Named(world, "Guard");
    world.AddComponent(guard, Transform{});
    AIControllerComponent controller;
    controller.treeSlot = 2;
    controller.blackboardSlot = 5;
    world.AddComponent(guard, controller);
    // The show command joins the lines with " | " and keeps their indentation, hence the wide
    // gaps. The navigation part is present without a selection.
    const std::string none = "Select an entity in the World Outliner to inspect. | Nav Mesh |   No navigation built (Build > Build Navigation).";
    EXPECT_EQ(frames::Console("editor.gameplaydebugger show"), none);
    // The selection goes through the editor's own command, so the test also covers the way from
    // the editor's selection to the panel.
    EXPECT_EQ(frames::Console("editor.select Guard"), "selected 1");
    Step();
    bool inspecting = false;
    for (const ui::TextCmd* t : Texts()) inspecting = inspecting || t->text == "Inspecting: Guard";
    EXPECT_TRUE(inspecting);

    EXPECT_EQ(frames::Console("editor.gameplaydebugger category Perception off"), "Perception off");
    EXPECT_EQ(frames::Console("editor.gameplaydebugger category Physics off"), "Physics off");
    EXPECT_EQ(frames::Console("editor.gameplaydebugger category Sight off"), "unknown category Sight");
    // The reply lists the controller's lines although no click has opened that section: it follows
    // the category bits, not which headers are open. The refused "Sight" changed nothing.
    EXPECT_EQ(frames::Console("editor.gameplaydebugger show"),
              "Inspecting: Guard | AI Controller |   BehaviorTree: 2 |   Blackboard:    5 |   Active:        yes | Nav Mesh |   No "
              "navigation built (Build > Build Navigation).");
    EXPECT_EQ(frames::Console("editor.gameplaydebugger category AI off"), "AI off");
    // The reply could be right with the wrong switch, so the bit behind it is read as well. AI
    // stays off from here on, which is why the replies below have no controller part.
    EXPECT_EQ(panel.Overlay().categories & ViewportOverlayPanel::kAI, 0u);
    EXPECT_EQ(frames::Console("editor.gameplaydebugger overlay on"), "viewport overlay on");
    EXPECT_TRUE(panel.Overlay().enabled);

    // The level's navigation: read from its extra data, again whenever that changes; a bad one is none.
    ai::NavMesh mesh;
    // From -2 to 2 is four cells per side at size 1, so 16 polygons. The guard's origin is the
    // point where the four inner cells meet; whichever of them is picked has four neighbours, and
    // the expected text asks the mesh itself for the number.
    mesh.BuildGrid({-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}, 1.0f);
    nlohmann::json extras;
    extras["navmesh"] = mesh.ToJson();
    EditorContext& context = app->Context();
    struct Case {
        std::string extras;
        std::string reply;
    };
    // The good mesh comes first on purpose: the wrong shape, the broken text and the empty text
    // that follow must each take the earlier mesh away, not leave it on show.
    const std::vector<Case> cases = {
        {extras.dump(), "Inspecting: Guard | Nav Mesh |   Polygons:  16   cell 1.00 m |   Bounds:    (-2.0, 0.0, -2.0) - (2.0, 0.0, 2.0) "
                        "|   Selected:  on polygon " + std::to_string(mesh.FindPolygonAt({0.0f, 0.0f, 0.0f}, 2.0f)) +
                        " (height 0.00, 4 neighbours)"},
        {"{\"navmesh\": {\"cells\": 5}}", "Inspecting: Guard | Nav Mesh |   No navigation built (Build > Build Navigation)."},
        {"{not json", "Inspecting: Guard | Nav Mesh |   No navigation built (Build > Build Navigation)."},
        {"", "Inspecting: Guard | Nav Mesh |   No navigation built (Build > Build Navigation)."},
    };
    for (const Case& c : cases) {
        context.Documents().SetLevelExtras(c.extras);
        // The panel reads the level's data during a frame, so the command is sent after one.
        Step();
        EXPECT_EQ(frames::Console("editor.gameplaydebugger show"), c.reply) << c.extras;
    }
    // Without an argument the command changes nothing and names its forms.
    EXPECT_EQ(frames::Console("editor.gameplaydebugger"),
              "usage: editor.gameplaydebugger overlay on|off | category AI|Perception|Physics|Nav on|off | show | viewport");
}

}  // namespace
}  // namespace zorv::editor
