// The Mesh Modeling editor in a running editor, frame by frame: its primitive
// buttons, its tools and selections through the console, its document read
// back after a save (and a hand-edited one with faces past its vertices), and
// the `geometry` table of the editor's Lua console.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/world/EditMeshPlacement.h"
#include "editor/world/MeshModelingPanel.h"
#include "rhi/assets/MeshData.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using frames::EditorFrames;
using nlohmann::json;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error. Binary mode keeps
    // the bytes as written, which the comparison with the broken document relies on.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs each test with the working folder set to the fixture's root, so the relative names given to
// the console and to fs::path mean the same file.
class MeshModelingFrames : public EditorFrames {
protected:
    // Console paths stay inside the working folder: the test's own.
    void SetUp() override {
        // Taken before anything that can fail: GoogleTest runs TearDown even after a fatal failure
        // in SetUp, and TearDown returns to this path.
        previous = fs::current_path();
        EditorFrames::SetUp();
        fs::current_path(root);
    }
    void TearDown() override {
        // The geometry table test stores the address of this fixture's world. Cleared here, the
        // pointer cannot outlive that world or turn up in another test that expects none stored.
        geometry::SetEditMeshWorld(nullptr);
        // The working folder belongs to the whole process, so it is put back for the tests that
        // follow.
        fs::current_path(previous);
        EditorFrames::TearDown();
    }
    fs::path previous;
    MeshModelingPanel& Panel() { return AssetEditor<MeshModelingPanel>(AssetEditorKind::EditableMesh); }
    std::string Counts() {
        const geometry::EditableMesh* mesh = Panel().Mesh();
        // Reads as "vertices/faces", "24/12" for the cube. Without a mesh it gives "none", so a
        // comparison fails with a readable text instead of following a null pointer.
        return mesh ? std::to_string(mesh->VertexCount()) + "/" + std::to_string(mesh->FaceCount()) : "none";
    }
};

TEST_F(MeshModelingFrames, ANewDocumentIsTheUnitCubeAndThePrimitiveButtonsReplaceIt) {
    Step();
    EXPECT_EQ(FindText("Mesh Modeling   (unsaved)"), nullptr) << "nothing drawn while no document is open";
    EXPECT_EQ(Console("editor.meshmodel stats"), "the Mesh Modeling editor is not open");
    // rfind with position 0 is a prefix test, so whatever the reply adds after the counts is left
    // open. It asserts because the steps below need an open document.
    ASSERT_EQ(Console("editor.meshmodel open").rfind("opened (unsaved): 24 vertices, 12 faces", 0), 0u);
    Step();
    EXPECT_NE(FindText("Mesh Modeling   (unsaved)"), nullptr);
    // Each of the cube's six sides has four vertices of its own and two triangles: 6 * 4 = 24 and
    // 6 * 2 = 12.
    EXPECT_NE(FindText("24 vertices    12 faces    selected: 0 verts / 0 faces"), nullptr);

    auto counts = [](const rhi::MeshData& d) { return std::to_string(d.vertices.size()) + "/" + std::to_string(d.indices.size() / 3); };
    struct Case {
        const char* button;
        std::string counts;
    };
    // The plane is a grid of 4 by 4 cells: 5 * 5 = 25 vertices and 4 * 4 * 2 = 32 triangles.
    // Sphere and cylinder take their counts from the generators. Cube comes last because the
    // document starts as a cube: pressed first, a button that did nothing would still show 24/12.
    const Case cases[] = {
        {"Sphere", counts(rhi::MeshData::CreateSphere(16, 12, 0.5f))},
        {"Plane", "25/32"},
        {"Cylinder", counts(rhi::MeshData::CreateCylinder(0.5f, 1.0f, 16))},
        {"Cube", "24/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        (void)Console("editor.meshmodel mode face");
        (void)Console("editor.meshmodel select face 0 1");
        // The narrow buttons show their captions cut short in the test font.
        ASSERT_TRUE(ClickFirstMatching([&](const ui::TextCmd& t) { return t.text.starts_with(std::string(c.button).substr(0, 3)); },
                                       [this] { Step(); }));
        EXPECT_EQ(Counts(), c.counts);
        // Two faces were selected before the click, so an empty selection here can only come from
        // the button.
        EXPECT_TRUE(Panel().FaceSelection().empty()) << "the selections go with the old mesh";
        Step();
        // The trailing star marks unsaved changes. The title is drawn by the frame stepped just
        // before.
        EXPECT_NE(FindText("Mesh Modeling   (unsaved) *"), nullptr);
    }
}

TEST_F(MeshModelingFrames, WindowVisualEditorsMeshModelingShowsTheEditor) {
    Step();
    ASSERT_TRUE(ClickText("Window"));
    Step();  // a menu lays out unseen in its first frame and shows from the next
    const ui::TextCmd* item = FindText("Visual Editors");
    ASSERT_NE(item, nullptr);
    // The pointer only rests on the entry, without a click; that opens the submenu whose item is
    // clicked next.
    MoveMouse(item->position.x + 3.0f, item->position.y + item->size * 0.5f);
    Step();
    ASSERT_TRUE(ClickText("Mesh Modeling"));
    EXPECT_TRUE(Panel().IsOpen());
    Step();
    EXPECT_NE(FindText("Mesh Modeling   (unsaved)"), nullptr);
}

TEST_F(MeshModelingFrames, ToolsActOnTheSelectionOrOnEverything) {
    (void)Console("editor.meshmodel open");
    test::CapturedLog log;
    // With nothing selected Extrude refuses, unlike Smooth further down, which then takes the
    // whole mesh. The refusal must not mark the document as changed.
    EXPECT_EQ(Console("editor.meshmodel extrude").rfind("nothing extruded: 24 vertices, 12 faces", 0), 0u);
    EXPECT_TRUE(log.Contains("Extrude: no faces selected"));
    EXPECT_FALSE(Panel().IsDirty());

    (void)Console("editor.meshmodel select face 0 5 99");
    EXPECT_EQ(Panel().FaceSelection().size(), 2u) << "an index past the faces is not selected";
    // Each extruded triangle adds three vertices and two side triangles per edge: 24 + 2 * 3 = 30
    // vertices and 12 + 2 * 6 = 24 faces. The selection moves to the two caps, hence 6 vertices.
    EXPECT_EQ(Console("editor.meshmodel extrude 0.25").rfind("extruded: 30 vertices, 24 faces, selected 6 verts / 2 faces", 0), 0u);
    // Each triangle is half of a unit side, area 0.5, so a push of 0.25 adds 0.125 and the pair
    // brings the volume to 1.25.
    EXPECT_NEAR(Panel().Mesh()->SignedVolume(), 1.0 + 2 * 0.5 * 0.25, 1e-4) << "two triangles pushed out a quarter";
    (void)Console("editor.meshmodel smooth");
    EXPECT_EQ(Panel().VertexSelection().size(), 6u) << "Smooth keeps the selection";
    (void)Console("editor.meshmodel flip");
    EXPECT_EQ(Panel().FaceSelection().size(), 2u) << "Flip keeps the selection";
    (void)Console("editor.meshmodel subdivide");
    EXPECT_TRUE(Panel().FaceSelection().empty() && Panel().VertexSelection().empty()) << "Subdivide drops both";

    // Nothing selected: Smooth moves every vertex, as with all of them selected.
    geometry::EditableMesh everything = *Panel().Mesh();
    geometry::IndexSet all;
    for (uint32_t i = 0; i < everything.VertexCount(); ++i) all.insert(i);
    everything.SmoothVertices(all, 0.5f, 1);
    const json subdivided = geometry::EditableMesh::ToJson(*Panel().Mesh());
    // Iterations stay within the slider whatever is typed.
    (void)Console("editor.meshmodel smooth 0.5 -5");
    // The typed -5 is held to 1, the same single iteration the copy got, so the two meshes can be
    // compared exactly.
    EXPECT_EQ(Panel().SmoothIterations(), 1);
    // Shows that smoothing moved something; otherwise the equality below would also hold if
    // neither call did anything.
    EXPECT_NE(geometry::EditableMesh::ToJson(*Panel().Mesh()), subdivided);
    EXPECT_EQ(geometry::EditableMesh::ToJson(*Panel().Mesh()), geometry::EditableMesh::ToJson(everything));
    (void)Console("editor.meshmodel smooth 2 900");
    EXPECT_EQ(Panel().SmoothIterations(), 16);
    EXPECT_FLOAT_EQ(Panel().SmoothWeight(), 1.0f);

    // Tall enough that no row is clipped: 256 rows, then the note.
    (void)Console("editor.meshmodel primitive sphere");
    (void)Console("editor.meshmodel subdivide");
    // The note appears only for meshes of more than 256 vertices, so a sphere with fewer would
    // make the checks below meaningless.
    ASSERT_GT(Panel().Mesh()->VertexCount(), 256u);
    (void)Console("editor.meshmodel mode vertex");
    height = 12000.0f;
    Step();
    EXPECT_NE(FindText("(only first 256 verts shown)"), nullptr);
    EXPECT_NE(FindText("255"), nullptr);
    // Rows count from 0, so 255 is the last one. The note itself contains 256, so this holds only
    // while FindText compares whole texts and not parts of them.
    EXPECT_EQ(FindText("256"), nullptr);
    (void)Console("editor.meshmodel primitive cube");
    Step();
    EXPECT_NE(FindText("23"), nullptr);
    EXPECT_EQ(FindText("(only first 256 verts shown)"), nullptr);
}

TEST_F(MeshModelingFrames, BooleansReplaceTheMeshOrAreRefusedWithTheirStatus) {
    (void)Console("editor.meshmodel open");
    EXPECT_EQ(Console("editor.meshmodel boolean subtract box 1 1 1 0.5 0 0").rfind("boolean subtract: ", 0), 0u);
    // The unit cube spans x from -0.5 to 0.5 and the box, centred at 0.5, from 0 to 1. Half of the
    // cube is cut away.
    EXPECT_NEAR(Panel().Mesh()->SignedVolume(), 0.5, 1e-4);
    EXPECT_TRUE(Panel().IsDirty());
    (void)Console("editor.meshmodel primitive plane");
    // A plane is an open surface, which a boolean cannot take. The snapshot lets the refusal be
    // checked against the whole mesh and not just its counts.
    const json before = geometry::EditableMesh::ToJson(*Panel().Mesh());
    const std::string reply = Console("editor.meshmodel boolean union box 1 1 1 0 0 0");
    EXPECT_EQ(reply.rfind("boolean union refused: status 3 (the surface is not closed)", 0), 0u) << reply;
    EXPECT_EQ(geometry::EditableMesh::ToJson(*Panel().Mesh()), before);
}

TEST_F(MeshModelingFrames, TheSavedDocumentIsWhatOpensAgainAndOneWithBadEntriesOpensUntitled) {
    const fs::path hand = "Hand.zorvmesh";
    std::ofstream(hand) << R"({"verts": [[0,0,0,0,1,0,0,0], [1,0,0,0,1,0,1,0], [0,0,1,0,1,0,0,1,1,0,0,1]],
                              "faces": [[0,2,1], [0,1,7]]})";
    const std::string refused = Console("editor.meshmodel open " + hand.string());
    // Entry 1 is the face [0,1,7], and vertex 7 does not exist among three. The counts in the
    // reply are the cube's, so the three vertices that could be read were not kept.
    EXPECT_EQ(refused.rfind("not opened: " + hand.string() +
                                ": \"faces\" entry 1 names a vertex past the vertex count; such faces were dropped; 24 vertices, 12 faces",
                            0),
              0u)
        << refused;
    EXPECT_TRUE(Panel().Path().empty()) << "a save of what was read would drop the face";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the console opens it.
    std::ofstream(hand) << R"({"verts": [[0,0,0,0,1,0,0,0], [1,0,0,0,1,0,1,0], [0,0,1,0,1,0,0,1,1,0,0,1]], "faces": [[0,2,1]]})";
    EXPECT_EQ(Console("editor.meshmodel open " + hand.string()).rfind("opened " + hand.string() + ": 3 vertices, 1 faces", 0), 0u);
    // Vertex 2 has twelve numbers, the last four being its colour 1, 0, 0, 1. Vertex 0 stops after
    // eight, and its green falls back to 1.
    EXPECT_FLOAT_EQ(Panel().Mesh()->Vertices()[2].g, 0.0f);
    EXPECT_FLOAT_EQ(Panel().Mesh()->Vertices()[0].g, 1.0f);

    (void)Console("editor.meshmodel primitive cube");
    (void)Console("editor.meshmodel boolean union box 1 1 1 0.5 0 0");
    const fs::path saved = "Cut.zorvmesh";
    EXPECT_EQ(Console("editor.meshmodel save " + saved.string()), "saved " + saved.string());
    EXPECT_FALSE(Panel().IsDirty());
    const json document = json::parse(std::ifstream(saved));
    EXPECT_EQ(document["type"], "editableMesh");
    // Saving writes the long form for each vertex, colour included, even where the source had
    // none.
    for (const json& v : document["verts"]) ASSERT_EQ(v.size(), 12u);
    const std::string stats = Console("editor.meshmodel stats");
    (void)Console("editor.meshmodel primitive plane");
    // The plane replaced the mesh in between, so matching stats must come from the file and not
    // from what was still in memory.
    EXPECT_EQ(Console("editor.meshmodel open " + saved.string()), "opened " + saved.string() + ": " + stats);
    // Two unit boxes half a unit apart cover x from -0.5 to 1, a volume of 1.5.
    EXPECT_NEAR(Panel().Mesh()->SignedVolume(), 1.5, 1e-4);

    // A document that is not JSON leaves the mesh and opens no document bound to it.
    const fs::path broken = "Broken.zorvmesh";
    EXPECT_EQ(Console("editor.meshmodel save ../Escaped.zorvmesh").rfind("refused: ", 0), 0u);
    std::ofstream(broken) << "{\"verts\": [";
    (void)Console("editor.meshmodel open " + broken.string());
    EXPECT_TRUE(Panel().Path().empty()) << "untitled, so a save cannot overwrite the unread file";
    EXPECT_EQ(Counts(), "24/12");
    EXPECT_EQ(ReadFile(broken), "{\"verts\": [");
}

TEST_F(MeshModelingFrames, ANewEditableMeshAssetIsWrittenAndShownAtOnce) {
    const std::string reply = Console("editor.assets create Editable Mesh");
    ASSERT_EQ(reply.rfind("created ", 0), 0u) << reply;
    // Drops the 8 characters of "created ". The assertion above guards this, as substr throws when
    // the reply is shorter than that.
    const std::string path = reply.substr(8);
    EXPECT_TRUE(path.ends_with("NewMesh.zorvmesh")) << path;
    EXPECT_EQ(Panel().Path(), path);
    EXPECT_TRUE(Panel().IsOpen());
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object, so the next assertion reports it.
    const json document = json::parse(ReadFile(path), nullptr, false);
    ASSERT_TRUE(document.is_object());
    EXPECT_EQ(document["verts"].size(), 24u) << "the unit cube";
    EXPECT_EQ(document["faces"].size(), 12u);
}

TEST_F(MeshModelingFrames, TheGeometryTableBuildsEditsAndPlacesMeshes) {
    // Several Lua return values come back in one reply with tabs between them.
    auto lua = [](const std::string& code) { return Console("editor.lua " + code); };
    struct Case {
        const char* code;
        // The first loop compares this with the whole reply, the second looks for it anywhere in
        // an error message.
        const char* reply;
    };
    // Extruding one face appends vertices 24 to 26 and six triangles, 12 + 6 = 18; entries that
    // name no face are skipped. An empty list stands for all faces, so subdividing gives 12 * 4 =
    // 48. The corner of a box is three vertices, one per side, hence 3 painted. A plane of 2 by 2
    // cells appends 9 vertices: 24 + 9 = 33. A plane asked for 1e12 cells is held to 256 by 1: 257
    // * 2 = 514.
    const Case cases[] = {
        {"local b = geometry.box(1, 1, 1); return b:vertexCount(), geometry.faceCount(b)", "24\t12"},
        {"local b = geometry.box(1, 1, 1); local t = b:extrudeFaces({0}, 0.5); table.sort(t); "
         "return t[1], t[2], t[3], #t, b:faceCount()",
         "24\t25\t26\t3\t18"},
        {"local b = geometry.box(1, 1, 1); b:extrudeFaces({-1, 0, 'x'}, 0.5); return b:faceCount()", "18"},
        {"local b = geometry.box(1, 1, 1); b:flipFaces({}); b:subdivideFaces({}); return b:faceCount()", "48"},
        {"local b = geometry.box(1, 1, 1); return b:paintVertexColor(0, 0, 0, 0, 1, 0, 0, 1)", "0"},
        {"local b = geometry.box(2, 2, 2); return b:paintVertexColor(1, 1, 1, 0.5, 1, 0, 0, 1)", "3"},
        {"local b = geometry.box(1, 1, 1); return b:translateVerts({0, 1, 99}, 1, 0, 0), b:translateAll(0, 1, 0)", "2\t24"},
        {"local a = geometry.box(1, 1, 1); a:append(geometry.plane(1, 1, 2, 2)); return a:vertexCount()", "33"},
        {"return geometry.plane(1, 1):vertexCount(), geometry.sphere(1, 1):vertexCount(), "
         "geometry.cylinder(0.5, 1, 8, false):vertexCount()",
         "4\t28\t18"},
        // Counts from a script are bounded: huge ones are lowered, negative ones refused.
        {"return geometry.plane(1, 1, 1e12, 1):vertexCount()", "514"},
        {"return geometry.sphere(1, 2^40):faceCount()", "65536"},
        {"local b = geometry.box(1, 1, 1); b:smoothAll(0.5, 1e9); return b:vertexCount()", "24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(lua(c.code), c.reply);
    }
    const Case errors[] = {
        {"return geometry.plane(1, 1, -1, 1)", "must be 0 or more"},
        {"return geometry.sphere(1, -3)", "must be 0 or more"},
        {"local b = geometry.box(1, 1, 1); b:smoothAll(0.5, -1)", "must be 0 or more"},
        {"local b = geometry.box(1, 1, 1); getmetatable(b).__gc(b); return b:vertexCount()", "invalid EditableMesh handle"},
        // A finalizer of the script's own would run with the count hook off.
        {"getmetatable(geometry.box(1, 1, 1)).__gc = function() while true do end end",
         "the EditableMesh metatable is read-only"},
        {"return geometry.vertexCount({})", "zorv.geometry.editmesh expected"},
        {"return geometry.box('a', 1, 1)", "number expected"},
        {"geometry.box = nil", "geometry is read-only"},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.code);
        const std::string reply = lua(c.code);
        // Both checks are needed: the prefix shows that the script failed, and the text that it
        // failed for the expected reason.
        EXPECT_EQ(reply.rfind("(error) ", 0), 0u) << reply;
        EXPECT_NE(reply.find(c.reply), std::string::npos) << reply;
    }

    EXPECT_EQ(lua("return geometry.assignToEntity(geometry.box(1, 1, 1))"), "nil") << "no world stored";
    geometry::SetEditMeshWorld(&world);
    const std::string index = lua("return geometry.box(1, 1, 1):assignToEntity()");
    ASSERT_NE(index, "nil");
    bool found = false;
    // The script returns only an index, so the entity is found by walking those that have all
    // three components. If one were missing, the entity would not be visited and found would stay
    // false.
    world.Each<MeshComponent, MaterialParamsComponent, Transform>(
        [&](EntityID e, MeshComponent& mesh, MaterialParamsComponent& material, Transform&) {
            if (std::to_string(e.index) != index) return;
            found = true;
            EXPECT_EQ(mesh.meshID, geometry::kHeadlessEditMeshId) << "headless: the built-in sphere";
            EXPECT_EQ(mesh.materialID, 1u);
            EXPECT_FLOAT_EQ(material.roughness, 0.5f);
        });
    // Without this the expectations inside the callback could be skipped altogether and the test
    // would still pass.
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zorv::editor
