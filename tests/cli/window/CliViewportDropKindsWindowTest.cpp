// Every kind of file the Content Browser lists, dropped on the level viewport
// of the running editor, its extension in lower and in upper case: what the
// level can use is placed (a model that loads, a prefab, a sound, a script, an
// effect that loads; a material or a Blueprint goes on the entity under it or
// the selected one), and everything else places nothing and says why, so no
// drop leaves an entity with only a name and a Transform. The first test drops
// through the console's viewport drop, which the Content Browser's drag runs;
// the second drags rows of the Content Browser with the mouse.
//
// At 1024 x 576 the viewport's ground lies under (390, 300). At 1280 x 720 the
// Content Browser's first row is at (262, 661), under the ".." row; the
// viewport's ground under (480, 330).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

enum class Placed { Nothing, Mesh, Sound, Script, Effect, Prefab, Material, Blueprint };

struct DropCase {
    std::string file;    // under Drops/, lower case; the upper-case twin is dropped too
    Placed placed;
    std::string why = {};  // for Nothing: what the reason says
};

// One row for each kind the editor knows (every extension of it), then the
// files of no kind the issue met, each with what its drop does.
std::vector<DropCase> Cases() {
    std::vector<DropCase> cases = {
        {"box.gltf", Placed::Mesh},        {"box.glb", Placed::Mesh},         {"box.fbx", Placed::Mesh},
        {"box.obj", Placed::Mesh},         {"broken.glb", Placed::Nothing, "the model did not load ("},
        {"tower.prefab", Placed::Prefab},  {"wind.wav", Placed::Sound},       {"wind.flac", Placed::Sound},
        {"wind.mp3", Placed::Sound},       {"wind.ogg", Placed::Sound},       {"wind.zorvcue", Placed::Sound},
        {"door.lua", Placed::Script},      {"fire.zorvvfx", Placed::Effect},  {"smoke.zorvvfx", Placed::Nothing, "the effect did not load"},
        {"stone.zorvmat", Placed::Material}, {"red.matinst", Placed::Material}, {"door.zorvbp", Placed::Blueprint},
    };
    const std::vector<std::pair<const char*, std::vector<const char*>>> unplaced = {
        {"Behavior Tree", {".zorvbt"}},
        {"AI Blackboard", {".zorvbb"}},
        {"Old Blackboard", {".blackboard"}},
        {"Particle Emitter", {".zorvemit"}},
        {"Particle Module", {".zorvmod"}},
        {"UI Widget", {".zorvwidget"}},
        {"Image", {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"}},
        {"Material Function", {".zorvmatfn"}},
        {"Static Mesh", {".zorvmesh"}},
        {"Texture", {".zorvtex"}},
        {"Shader", {".zorvshader"}},
        {"Font", {".zorvfont"}},
        {"Lightmap", {".zorvlmap"}},
        {"GPU Texture", {".ktx"}},
        {"Shader Binary", {".spv"}},
        {"Old Material", {".mat"}},
        {"Data Table", {".zorvtable", ".datatable"}},
        {"Curve", {".zorvcurve", ".curve"}},
        {"String Table", {".zorvstr"}},
        {"JSON Document", {".json"}},
        {"Texture Settings", {".texsettings"}},
        {"Mesh Settings", {".meshsettings"}},
        {"Cooked Data", {".bin", ".ktx2", ".zmesh"}},
        {"Cooked Texture", {".dds"}},
        {"Media Clip", {".zorvmedia"}},
        {"Scene", {".zorvscene"}},
        {"Scene File", {".scene"}},
        {"Scene Actor File", {".ofpa"}},
        {"SynthSounds", {".zorvmeta"}},
        {"Sound", {".zorvsnd"}},
        {"Physical Material", {".zorvphysm"}},
        {"Level Sequence", {".zorvseq"}},
        {"Animation Blueprint", {".zorvanimbp"}},
        {"Skeleton", {".zorvskel", ".skeleton"}},
        {"Animation Clip", {".zorvanim"}},
        {"Script", {".py", ".verse"}},
        {"Text", {".txt", ".md", ".ini", ".csv", ".zorvproj"}},
        {"Shader Source", {".glsl", ".hlsl", ".vert", ".frag", ".comp"}},
        {"Material Library", {".mtl"}},
    };
    for (const auto& [kind, extensions] : unplaced)
        for (const char* ext : extensions)
            cases.push_back({std::string("thing") + ext, Placed::Nothing, "the level places no " + std::string(kind) + " files"});
    // Of no kind the editor knows; models of other tools, by the whole name; no extension at all.
    for (const char* ext : {".pdf", ".material", ".raw"})
        cases.push_back({std::string("thing") + ext, Placed::Nothing, std::string(ext) + " is no kind of file the editor knows"});
    for (const char* ext : {".mesh.xml", ".wrl", ".m3d", ".a3d", ".jt", ".dae"})
        cases.push_back({std::string("thing") + ext, Placed::Nothing, std::string("the level cannot draw ") + ext + " models"});
    cases.push_back({"readme", Placed::Nothing, "it has no extension"});
    return cases;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Stem(const std::string& file) { return file.substr(0, file.rfind('.') == std::string::npos ? file.size() : file.rfind('.')); }

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The file's content: the real thing where the level reads it, a line otherwise.
void PutDrop(const fs::path& folder, const std::string& file, const std::string& name) {
    const fs::path corpus = "/usr/share/assimp/models";
    const fs::path to = folder / name;
    if (file == "box.gltf") {
        fs::copy_file(corpus / "glTF2" / "BoxTextured-glTF" / "BoxTextured.gltf", to, fs::copy_options::overwrite_existing);
        for (const char* side : {"BoxTextured0.bin", "CesiumLogoFlat.png"})
            fs::copy_file(corpus / "glTF2" / "BoxTextured-glTF" / side, folder / side, fs::copy_options::overwrite_existing);
    } else if (file == "box.glb") {
        fs::copy_file(corpus / "glTF2" / "BoxTextured-glTF-Binary" / "BoxTextured.glb", to);
    } else if (file == "box.fbx") {
        fs::copy_file(corpus / "FBX" / "box.fbx", to);
    } else if (file == "box.obj") {
        fs::copy_file(corpus / "OBJ" / "box.obj", to);
    } else if (file == "tower.prefab") {
        Put(to, R"({"entities": [{"id": 0, "Name": "Tower", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0],)"
                R"( "scale": [1, 1, 1]}, "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}}]})");
    } else if (file == "fire.zorvvfx") {
        Put(to, R"({"emitters": [{"name": "Flame"}]})");
    } else {
        Put(to, "not what its name says\n");
    }
}

TEST(CliViewportDropKindsWindow, EveryKindPlacesWhatTheLevelUsesOrSaysWhyItPlacesNothing) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // A crate to take the materials and the Blueprints, selected; far to the side, under no drop.
    Put(ws.root / "Level.json", R"({"version": 2, "entities": [
      {"id": 1, "Name": "Crate", "Transform": {"position": [5000, 0.5, 5000], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}}]})");
    const fs::path drops = ws.root / "Drops";
    fs::create_directories(drops);
    const std::vector<DropCase> cases = Cases();
    // What is placed lands under (390, 300); what goes on an entity is dropped
    // at (100, 300), where nothing was placed, and lands on the selected crate.
    std::string exec = "wait 3;editor.open Level.json;wait 1", onto = ";editor.select Crate";
    for (const DropCase& c : cases) {
        const bool ontoEntity = c.placed == Placed::Material || c.placed == Placed::Blueprint;
        for (const std::string& name : {c.file, Upper(c.file)}) {
            PutDrop(drops, c.file, name);
            (ontoEntity ? onto : exec) += ";editor.viewport drop asset " + std::string(ontoEntity ? "100" : "390") + " 300 Drops/" + name;
            // It lands at the next frame.
            if (ontoEntity) onto += ";wait 1";
        }
    }
    // A Blueprint dropped with nothing under it and nothing selected places nothing.
    exec += onto + ";editor.select;wait 1;editor.viewport drop asset 100 300 Drops/door.zorvbp;wait 2;"
                   "editor.drawn Nothing placed for 'Drops/door.zorvbp';editor.save;" +
            kQuitDroppingEdits;
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--max-fps=5", "--frames=40", "--exec=" + exec}, kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"drop", "Drop", "MeshAsset"});

    for (const DropCase& c : cases) {
        for (const std::string& name : {c.file, Upper(c.file)}) {
            SCOPED_TRACE(name);
            const std::string path = "Drops/" + name;
            const bool ontoEntity = c.placed == Placed::Material || c.placed == Placed::Blueprint;
            const std::string reply =
                ExecReply(log, "editor.viewport drop asset " + std::string(ontoEntity ? "100" : "390") + " 300 " + path);
            if (c.placed == Placed::Nothing) {
                EXPECT_EQ(reply, "nothing dropped: " + path) << trail;
                bool said = false;
                for (const std::string& line : log)
                    said = said || (line.find("[Editor] Viewport drop: Nothing placed for '" + path + "': ") != std::string::npos &&
                                    line.find(c.why) != std::string::npos);
                EXPECT_TRUE(said) << c.why << "\n" << trail;
            } else {
                EXPECT_EQ(reply, "dropped " + path) << trail;
            }
        }
    }
    EXPECT_TRUE(ContainsAny(log, "Blueprint drop: no entity under the drop point or selected for 'Drops/door.zorvbp'")) << trail;
    // On the status bar whole; the toast holds its first words.
    EXPECT_NE(ExecReply(log, "editor.drawn Nothing placed for 'Drops/door.zorvbp'")
                  .find("Nothing placed for 'Drops/door.zorvbp': drop a Blueprint on an entity (or select one first)"),
              std::string::npos)
        << ExecReply(log, "editor.drawn Nothing placed for 'Drops/door.zorvbp'");

    // What was placed, as the saved level keeps it; no entity is only a name and a Transform.
    const json level = json::parse(std::ifstream(ws.root / "Level.json"), nullptr, false);
    ASSERT_TRUE(level.is_object()) << trail;
    std::map<std::string, std::vector<json>> byName;
    for (const json& entity : level["entities"]) {
        const std::string name = entity.value("Name", "");
        byName[name].push_back(entity);
        json rest = entity;
        for (const char* key : {"id", "Name", "Transform", "parent"}) rest.erase(key);
        EXPECT_FALSE(rest.empty()) << "an empty entity: " << entity.dump();
    }
    const auto has = [&](const std::string& name, const char* component) {
        for (const json& e : byName[name])
            if (e.contains(component)) return true;
        return false;
    };
    for (const DropCase& c : cases) {
        for (const std::string& name : {c.file, Upper(c.file)}) {
            SCOPED_TRACE(name);
            const std::string stem = Stem(name);
            switch (c.placed) {
                case Placed::Mesh: EXPECT_TRUE(has(stem, "MeshAsset")); break;
                case Placed::Sound: EXPECT_TRUE(has(stem, "AudioSource")); break;
                case Placed::Script: EXPECT_TRUE(has(stem, "Script")); break;
                case Placed::Effect: EXPECT_TRUE(has(stem, "VFX")); break;
                case Placed::Nothing: EXPECT_EQ(byName.count(stem), 0u) << "nothing placed"; break;
                case Placed::Prefab:
                case Placed::Material:
                case Placed::Blueprint: break;
            }
        }
    }
    EXPECT_EQ(byName["Tower"].size(), 2u) << "both prefabs placed";
    ASSERT_EQ(byName["Crate"].size(), 1u);
    const json& crate = byName["Crate"][0];
    EXPECT_EQ(crate.value("Material", ""), "Drops/RED.MATINST") << "the last material dropped on it";
    EXPECT_EQ(crate.value("Blueprint", ""), "Drops/DOOR.ZORVBP") << "the last Blueprint dropped on it";
}

// A Content Browser row dragged onto the viewport: its folder, holding it alone,
// opened in the browser, then the row pressed, moved and released over the ground.
std::string DragFromBrowser(const std::string& folder) {
    return "editor.content open " + folder + ";wait 2;input.mouse 262 661;wait;input.mouse 262 661 left down;wait;"
           "input.mouse 280 650;wait;input.mouse 480 330;wait;input.mouse 480 330 left up;wait 2;editor.content up;";
}

// By hand: rows of the Content Browser dragged onto the level. The upper-case
// image is a texture in the browser and places nothing; a model places what it
// draws, a model that does not load nothing; a Blueprint goes on the model under it.
TEST(CliViewportDropKindsWindow, RowsDraggedFromTheContentBrowserPlaceWhatTheLevelUses) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path& root = ws.root;
    for (const char* folder : {"DragA", "DragB", "DragC", "DragD", "DragE"}) fs::create_directories(root / folder);
    fs::copy_file("/usr/share/assimp/models/glTF2/BoxTextured-glTF/CesiumLogoFlat.png", root / "DragA" / "RED2.PNG");
    fs::copy_file("/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", root / "DragB" / "box.glb");
    Put(root / "DragC" / "broken.glb", "not a model\n");
    Put(root / "DragD" / "notes.txt", "notes\n");
    Put(root / "DragE" / "door.zorvbp", R"({"nodes": [], "links": []})");
    Put(ws.root / "Level.json", R"({"version": 2, "entities": []})");
    const std::string exec = "wait 3;editor.open Level.json;wait 1;editor.content open DragA;wait 2;editor.content table;"
                             "editor.content up;" + DragFromBrowser("DragA") + "editor.drawn Nothing placed for;" + DragFromBrowser("DragB") +
                             DragFromBrowser("DragC") + "editor.drawn Nothing placed for;" + DragFromBrowser("DragD") +
                             "editor.drawn Nothing placed for;" + DragFromBrowser("DragE") + "wait 2;stat.entities;editor.save;" +
                             kQuitDroppingEdits;
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--max-fps=5", "--frames=140", "--exec=" + exec}, kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"drop", "Drop", "Spawned"});
    // The browser calls the upper-case image a texture; dropped, it places nothing and the status bar says why.
    EXPECT_NE(ExecReply(log, "editor.content table").find("RED2.PNG, Texture, "), std::string::npos)
        << ExecReply(log, "editor.content table");
    EXPECT_NE(ExecReply(log, "editor.drawn Nothing placed for").find("Nothing placed for 'DragA/RED2.PNG': the level places no Image files"),
              std::string::npos)
        << ExecReply(log, "editor.drawn Nothing placed for");
    EXPECT_NE(ExecReply(log, "editor.drawn Nothing placed for", 1)
                  .find("Nothing placed for 'DragC/broken.glb': the model did not load ("),
              std::string::npos)
        << ExecReply(log, "editor.drawn Nothing placed for", 1);
    EXPECT_NE(ExecReply(log, "editor.drawn Nothing placed for", 2)
                  .find("Nothing placed for 'DragD/notes.txt': the level places no Text files"),
              std::string::npos)
        << ExecReply(log, "editor.drawn Nothing placed for", 2);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Spawned entity 'box' from drag-drop: " + root.string() + "/DragB/box.glb",
                                 "[Editor] Blueprint drop: DragE/door.zorvbp applied to 'box'"},
                                &missing))
        << missing << "\n" << trail;
    EXPECT_EQ(EntityCounts(log).size(), 1u);
    const json level = json::parse(std::ifstream(ws.root / "Level.json"), nullptr, false);
    ASSERT_TRUE(level.is_object()) << trail;
    ASSERT_EQ(level["entities"].size(), 1u) << "the box alone: " << level.dump();
    EXPECT_EQ(level["entities"][0].value("MeshAsset", ""), "DragB/box.glb");
    EXPECT_EQ(level["entities"][0].value("Blueprint", ""), "DragE/door.zorvbp");
}

}  // namespace
