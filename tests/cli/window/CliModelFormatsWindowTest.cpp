// Every model format the import library reads, through the running editor:
// imported and dropped into the level when the level draws it, else refused
// with the reason at import, and at a drop of such a file already in the project.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The import library's formats (its own extension list) the level does not
// draw; ".xml", ".raw" and ".prj", which other data shares, are not judged by name.
const char* const kRefused[] = {".3d",   ".3ds",  ".3mf",    ".ac",      ".ac3d",      ".acc",     ".amf",  ".ase",
                                ".ask",  ".assbin", ".b3d",  ".blend",   ".bsp",       ".bvh",     ".cob",  ".csm",
                                ".dae",  ".dxf",  ".enff",   ".hmp",     ".ifc",       ".ifczip",  ".iqm",  ".irr",
                                ".irrmesh", ".lwo", ".lws",  ".lxo",     ".md2",       ".md3",     ".md5anim", ".md5camera",
                                ".md5mesh", ".mdc", ".mdl",  ".mesh",    ".mot",       ".ms3d",    ".ndo",  ".nff",
                                ".off",  ".ogex", ".pk3",    ".ply",     ".pmx",       ".q3o",     ".q3s",  ".scn",
                                ".sib",  ".smd",  ".step",   ".stl",     ".stp",       ".ter",     ".uc",   ".vta",
                                ".x",    ".x3d",  ".x3db",   ".xgl",     ".zae",       ".zgl"};

struct Drawn {
    const char* file;     // in the import library's test corpus
    const char* folder;   // copied whole: a model's buffers and images come with it
};
// The order matters: the imports, the drops and their expected lines are all built by walking this
// table from the top.
const Drawn kDrawn[] = {{"BoxTextured.glb", "glTF2/BoxTextured-glTF-Binary"},
                        {"BoxTextured.gltf", "glTF2/BoxTextured-glTF"},
                        {"box.fbx", "FBX"},
                        {"box.obj", "OBJ"}};

// Makes the missing parent folders and replaces a file already there. The stream is a temporary,
// so the file is closed, and its text written out, when the statement ends.
void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Drops the leading dot: ".3ds" gives "3ds", from which the test names its file "thing_3ds.3ds".
// The extension must not be empty, or substr throws.
std::string Ext(const char* ext) { return std::string(ext).substr(1); }

// Builds one long script and, from the same two tables, the log lines it must produce, so a format
// added to a table is tested without further edits. Refused formats come before drawn ones in both
// the imports and the drops.
TEST(CliModelFormatsWindow, EveryFormatTheImporterReadsIsDrawnOrRefusedAtImportAndAtADrop) {
    const fs::path corpus = "/usr/share/assimp/models";
    ASSERT_TRUE(fs::exists(corpus / "glTF2")) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json", std::ios::binary) << R"({"version": 1, "entities": []})";
    std::string imports = "editor.import", drops;
    for (const char* ext : kRefused) {
        const std::string name = "thing_" + Ext(ext) + ext;
        // One copy lies outside the project's model folder, to be refused at import. Its twin
        // under Models stands for a file already in the project, to be refused at the drop.
        Put(ws.root / "incoming" / name, "a model of another tool\n");
        Put(ws.root / "Models" / name, "a model of another tool\n");
        // The imports grow as arguments of a single command, while each drop is a command of its
        // own and so brings its own semicolon.
        imports += " incoming/" + name;
        drops += ";editor.viewport drop asset 390 300 Models/" + name;
    }
    for (const Drawn& d : kDrawn) {
        // A recursive copy makes only the last folder of its target, so the parents, such as
        // "glTF2", must exist first.
        fs::create_directories(ws.root / "incoming" / d.folder);
        fs::copy(corpus / d.folder, ws.root / "incoming" / d.folder, fs::copy_options::recursive);
        imports += " incoming/" + std::string(d.folder) + "/" + d.file;
    }
    // Imports land directly in Assets/Formats without their source folder, so "FBX/box.fbx" is
    // dropped as "Assets/Formats/box.fbx".
    for (const Drawn& d : kDrawn) drops += ";editor.viewport drop asset 390 300 Assets/Formats/" + std::string(d.file);
    // The drops must follow the import and its wait, since the drawn models are dropped from the
    // folder the import fills.
    const std::string exec = "wait 3;editor.open Level.json;" + imports + " to Assets/Formats;editor.import.dialog import;wait 4" +
                             drops + ";wait 2";
    // The frame count grows with the table: its 62 refused extensions give 122 frames.
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=" + std::to_string(60 + std::size(kRefused)), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::vector<std::string> expected;
    for (const char* ext : kRefused)
        expected.push_back("[Editor] Import of 'incoming/thing_" + Ext(ext) + ext + "' failed: The level cannot draw " + ext +
                           " models: it reads glTF (.gltf, .glb), FBX (.fbx) and OBJ (.obj); export it as one of those");
    for (const Drawn& d : kDrawn)
        expected.push_back("[Editor] Imported incoming/" + std::string(d.folder) + "/" + d.file + " -> Assets/Formats/" + d.file);
    // Each refused drop leaves two lines, the editor's reason first and then the command's reply,
    // and they must follow one another in that order.
    for (const char* ext : kRefused) {
        const std::string name = "Models/thing_" + Ext(ext) + ext;
        expected.push_back("[Editor] Viewport drop: Nothing placed for '" + name + "': the level cannot draw " + ext + " models");
        expected.push_back("editor.viewport drop asset 390 300 " + name + " -> nothing dropped: " + name);
    }
    for (const Drawn& d : kDrawn) {
        const std::string name = "Assets/Formats/" + std::string(d.file);
        expected.push_back("editor.viewport drop asset 390 300 " + name + " -> dropped " + name);
    }
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, expected, &missing)) << missing << "\n" << ExecTrail(log, {"Import", "drop", "Model"});
    // A refusal must also leave no copy behind in the import's target folder, which the log alone
    // would not show.
    for (const char* ext : kRefused) EXPECT_FALSE(fs::exists(ws.root / "Assets" / "Formats" / ("thing_" + Ext(ext) + ext))) << ext;
}

}  // namespace
