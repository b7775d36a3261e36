// The entity edit commands and the gizmo pick in the running editor: each
// edit done from the console is one step that editor.undo takes back and
// editor.redo applies again; the handle under the mouse is drawn highlighted
// and a drag on it moves the selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/app/EditorApp.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/EntityJson.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Adds a text picture of the world to the frame fixture, so a test can compare the states before
// an edit, after it and after its undo as plain strings.
class EntityEditWindow : public EditorFrames {
protected:
    // Every named entity's components and parent, ids left out.
    std::string State() {
        nlohmann::json out = nlohmann::json::object();
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            // Without a Transform the entity starts as a null value. Erasing a key from null
            // throws, hence the two guards; assigning "parentName" then turns it into an object.
            nlohmann::json entity = world.HasComponent<Transform>(e) ? core::EntityToJson(world, e, true) : nlohmann::json();
            if (entity.is_object()) entity.erase("id");
            if (entity.is_object()) entity.erase("parent");
            const EntityID parent = world.GetParent(e);
            entity["parentName"] = parent.IsValid() && world.IsAlive(parent) && world.HasComponent<NameComponent>(parent)
                                       ? world.GetComponent<NameComponent>(parent).name
                                       : "-";
            // An array per name keeps both crates after a paste, where a plain assignment would
            // leave one.
            out[n.name].push_back(std::move(entity));
        });
        out["count"] = world.GetEntityCount();
        // JSON objects keep their keys sorted, so the order in which different names are visited
        // does not affect the text.
        return out.dump();
    }
};

TEST_F(EntityEditWindow, EachEditIsDoneUndoneAndRedoneFromTheConsole) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    // A child under the crate, so the delete takes a tree.
    ASSERT_EQ(Console("editor.outliner create").rfind("created Entity_", 0), 0u);
    // Creating an entity leaves it selected, which is how the test learns its id. The name is
    // built from the index in the same way as the editor's reply shows it.
    const EntityID child = app->Selection().Primary();
    const std::string childName = "Entity_" + std::to_string(child.index);
    ASSERT_EQ(Console("editor.outliner reparent " + childName + " Crate"), "reparented " + childName + " under Crate");
    Step();

    // `checkDone` runs between the edit and its undo, the one moment when the effect can be seen
    // directly.
    struct Case {
        std::string select;  // names for editor.select
        std::vector<std::string> lines;
        std::string replyPrefix;  // of the last line's reply
        std::string undoName;
        std::function<void()> checkDone;
    };
    // The cases share one world and each ends undone, so the next starts from the same state. The
    // delete comes last: its undo brings the child back as a new entity, and `child` is a dead id
    // from then on.
    const std::vector<Case> cases = {
        {"Crate", {"editor.entity set MeshComponent.visible false"}, "set MeshComponent.visible = false",
         "Set MeshComponent.visible", [&] { EXPECT_FALSE(world.GetComponent<MeshComponent>(Find("Crate")).visible); }},
        {"Crate", {"editor.entity create"}, "created entity (index=", "Create Entity", [&] {}},
        // Its undo re-applies the entity object without the light: pruning removes it from the live crate.
        {"Crate", {"editor.details add Point Light"}, "added Point Light", "Edit Properties",
         [&] { EXPECT_TRUE(world.HasComponent<PointLightComponent>(Find("Crate"))); }},
        {"Crate", {"editor.translate 1 0 0"}, "moved", "Transform Entity",
         [&] { EXPECT_EQ(world.GetComponent<Transform>(Find("Crate")).position, glm::vec3(1, 0.5f, 0)); }},
        {"Crate Ground", {"editor.translate 0 2 0"}, "moved", "Transform Selection",
         [&] { EXPECT_EQ(world.GetComponent<Transform>(Find("Ground")).position, glm::vec3(0, 2, 0)); }},
        {"Crate", {"editor.copy", "editor.paste"}, "Entity pasted", "Paste Entity", [&] {
             // The pasted crate keeps its name, so one original and one copy make two; Find would
             // not tell them apart.
             int crates = 0;
             world.Each<NameComponent>([&](EntityID, NameComponent& n) { crates += std::string(n.name) == "Crate"; });
             EXPECT_EQ(crates, 2);
         }},
        {"Crate", {"editor.delete"}, "Entity deleted", "Delete Entity", [&] {
             EXPECT_FALSE(Find("Crate").IsValid());
             EXPECT_FALSE(world.IsAlive(child)) << "the child goes with its parent";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // The edits act on the selection, which earlier rounds may have changed, so it is set
        // again for each case. A match at position 0 means the reply starts with the text.
        ASSERT_EQ(Console("editor.select " + c.select).rfind("selected ", 0), 0u);
        const std::string before = State();
        std::string reply;
        // Only the last reply is kept; for copy and paste that is the answer to the paste.
        for (const std::string& line : c.lines) reply = Console(line);
        EXPECT_EQ(reply.rfind(c.replyPrefix, 0), 0u) << reply;
        // Runs a frame after the command, so the checks see the world as the running editor leaves
        // it.
        Step();
        c.checkDone();
        const std::string done = State();
        // Without this, a command that changed nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(done, before);
        // The reply names the command taken back, so this also shows that the edit itself was the
        // newest step.
        EXPECT_EQ(Console("editor.undo"), "undone " + c.undoName);
        Step();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(Console("editor.redo"), "redone " + c.undoName);
        Step();
        EXPECT_EQ(State(), done);
        // The redo put the edit back; undoing it again hands the next case an unchanged world.
        EXPECT_EQ(Console("editor.undo"), "undone " + c.undoName);
        Step();
        EXPECT_EQ(State(), before);
    }
    // After the delete's undo the crate is back, with its child under it.
    ASSERT_EQ(Console("editor.select Crate"), "selected 1");
    const std::string describe = Console("editor.entity describe");
    EXPECT_EQ(describe.rfind("Crate (index=", 0), 0u) << describe;
    // The position is the one from before the translate case, and the child count shows that the
    // delete's undo restored the link.
    EXPECT_NE(describe.find("at 0 0.5 0, parent none, 1 children"), std::string::npos) << describe;

    // Refusals change nothing.
    const std::string before = State();
    // The crate is still selected. The colour line has too few values as well, but the missing
    // component is what gets reported. The `get` line is no refusal; it is here because reading
    // must leave the world alone too.
    for (const auto& [line, reply] : std::vector<std::pair<std::string, std::string>>{
             {"editor.entity set MeshComponent.visible maybe", "not a value for MeshComponent.visible: maybe"},
             {"editor.entity set MeshComponent.Visible true", "no field Visible in MeshComponent"},
             {"editor.entity set Mesh.visible true", "no reflected type Mesh"},
             {"editor.entity set PointLightComponent.intensity 2", "Crate has no PointLightComponent"},
             {"editor.entity set PointLightComponent.color 1 2", "Crate has no PointLightComponent"},
             {"editor.entity get MeshComponent.meshID", "MeshComponent.meshID = 0"},
             {"editor.entity rename x", "usage: editor.entity create | set <Type>.<field> <value...> | get <Type>.<field> | describe | types"},
         })
        EXPECT_EQ(Console(line), reply) << line;
    EXPECT_EQ(State(), before);
}

// Pixel helpers over the editor's own camera and window.
class GizmoWindow : public EditorFrames {
protected:
    // Uses the camera and viewport as they are at the call, so pixels taken before a camera move
    // no longer fit. The point has to project; otherwise the expectation fails and the result
    // stays at -1.
    glm::vec2 At(glm::vec3 p) {
        glm::vec2 pixel{-1.0f};
        const ViewportRect& view = app->ViewportRectangle();
        EXPECT_TRUE(ProjectToScreen(p, app->Camera().ViewProjection(view.width / view.height), view, pixel));
        return pixel;
    }
    // The colour of the thick handle line drawn from `from` to `to`, if one was drawn.
    std::optional<ui::Color> HandleColour(glm::vec2 from, glm::vec2 to) const {
        // A line counts if it is 3 thick and both ends lie within half a pixel of the given
        // points, in that direction. The first match is returned.
        for (const ui::DrawCommand& command : gui.drawList.commands) {
            // The command may be read as a line only once its kind is known to be one.
            if (command.Kind() != ui::DrawCommandKind::Line) continue;
            const ui::LineCmd& line = command.As<ui::LineCmd>();
            if (line.thickness == 3.0f && std::abs(line.from.x - from.x) < 0.5f && std::abs(line.from.y - from.y) < 0.5f &&
                std::abs(line.to.x - to.x) < 0.5f && std::abs(line.to.y - to.y) < 0.5f)
                return line.color;
        }
        return std::nullopt;
    }
};

// An absent colour counts as not highlighted, so a negative check also passes when no such line
// was drawn. Alpha is not compared.
bool IsHighlight(const std::optional<ui::Color>& c) { return c && c->r == 1.0f && c->g == 0.9f && c->b == 0.2f; }

TEST_F(GizmoWindow, TheHandleUnderTheMouseIsHighlightedAndADragOnItMovesTheCrate) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    app->Camera().position = {0.0f, 3.0f, -10.0f};
    ASSERT_EQ(Console("editor.select Crate"), "selected 1");
    Step();
    const glm::vec3 pivot(0, 0.5f, 0);
    // The handle length grows with the distance to the camera, with 0.2 as its floor. Here the
    // distance is about 10.31, giving about 1.55. It has to agree with what the editor draws, or
    // HandleColour finds no line.
    const float size = std::max(0.2f, 0.15f * glm::length(app->Camera().position - pivot));
    const glm::vec2 centre = At(pivot);
    const glm::vec2 xTip = At(pivot + glm::vec3(size, 0, 0)), yTip = At(pivot + glm::vec3(0, size, 0));
    ASSERT_TRUE(app->ViewportRectangle().Contains(centre.x, centre.y));

    // Both modes draw straight handles from the centre to the tips, so the same pixels serve for
    // each.
    for (uint8_t mode : {uint8_t{0}, uint8_t{2}}) {
        app->Gizmo().mode = mode;
        // Aims two pixels beside the middle of the Y handle, so the pick must allow some distance
        // from the line. The X check below does the same with three pixels.
        MoveMouse((centre.x + yTip.x) * 0.5f + 2.0f, (centre.y + yTip.y) * 0.5f);
        Step();
        EXPECT_TRUE(IsHighlight(HandleColour(centre, yTip))) << "mode " << int(mode);
        EXPECT_FALSE(IsHighlight(HandleColour(centre, xTip))) << "mode " << int(mode);
        MoveMouse((centre.x + xTip.x) * 0.5f, (centre.y + xTip.y) * 0.5f + 3.0f);
        Step();
        EXPECT_TRUE(IsHighlight(HandleColour(centre, xTip))) << "mode " << int(mode);
        EXPECT_FALSE(IsHighlight(HandleColour(centre, yTip))) << "mode " << int(mode);
    }

    // A drag along X in move mode: grab half-way, let go where one unit further projects.
    app->Gizmo().mode = 0;
    // Half-way along is about 0.77 units from the pivot, away from the centre where the handles
    // meet.
    const glm::vec2 grab = At(pivot + glm::vec3(size * 0.5f, 0, 0));
    MoveMouse(grab.x, grab.y);
    Step();
    // The press comes a frame after the mouse arrives, and the move and the release get frames of
    // their own, so the editor sees each stage of the drag separately.
    Press();
    Step();
    // Keeps the same half-handle offset as the grab point, so the difference between the two is
    // exactly one unit along X.
    const glm::vec2 drop = At(pivot + glm::vec3(1.0f + size * 0.5f, 0, 0));
    MoveMouse(drop.x, drop.y);
    Step();
    Release();
    Step();
    const EntityID crate = Find("Crate");
    // The distance goes through screen pixels and back, hence the tolerance; Y must not drift at
    // all on an X drag.
    EXPECT_NEAR(world.GetComponent<Transform>(crate).position.x, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(crate).position.y, 0.5f);
    // The drag spans several frames but makes one step, so a single undo returns the crate to
    // where it started.
    EXPECT_EQ(Console("editor.undo"), "undone Transform Entity");
    EXPECT_EQ(world.GetComponent<Transform>(crate).position, glm::vec3(0, 0.5f, 0));
}

}  // namespace
}  // namespace zorv::editor
