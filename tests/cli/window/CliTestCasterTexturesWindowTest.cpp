// The test caster's checker textures and the crash folder in the running
// editor, driven from "--exec": each texture command's guard texts in order,
// only the exact text "0" switching a texture off, and the crash folder made
// and handed to the desktop's opener (a recorder stands in for it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliTestCasterTextures, TheTextureCommandsAndTheCrashFolderFromTheConsole) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    WriteArgumentRecorder(ws.root / "stubs" / "xdg-open", ws.root / "opened.txt");
    ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
    const std::string exec =
        "wait 2;list_entities;r.vsm.testcaster.albedotex 1;r.vsm.testcaster.add 0 1 0;r.vsm.testcaster.albedotex;"
        "r.vsm.testcaster.albedotex 1;r.vsm.testcaster.albedotex off;r.vsm.testcaster.albedotex 0;"
        "r.vsm.testcaster.ormtex 0;r.vsm.testcaster.ormtex 00;r.vsm.testcaster.add clear;r.vsm.testcaster.ormtex 1;"
        "editor.crashfolder";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,640,360", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: r.vsm.testcaster.albedotex 1 -> r.vsm.testcaster.albedotex: no caster to set",
         "[App] --exec: r.vsm.testcaster.add 0 1 0 -> r.vsm.testcaster.add (0.00, 1.00, 0.00) mesh=0 (total casters = 1)",
         "[App] --exec: r.vsm.testcaster.albedotex -> usage: r.vsm.testcaster.albedotex <0|1>",
         "[App] --exec: r.vsm.testcaster.albedotex 1 -> r.vsm.testcaster.albedotex = checker",
         "[App] --exec: r.vsm.testcaster.albedotex off -> r.vsm.testcaster.albedotex = checker",
         "[App] --exec: r.vsm.testcaster.albedotex 0 -> r.vsm.testcaster.albedotex = none",
         "[App] --exec: r.vsm.testcaster.ormtex 0 -> r.vsm.testcaster.ormtex = none",
         "[App] --exec: r.vsm.testcaster.ormtex 00 -> r.vsm.testcaster.ormtex = checker",
         "[App] --exec: r.vsm.testcaster.add clear -> r.vsm.testcaster.add cleared (1 removed)",
         "[App] --exec: r.vsm.testcaster.ormtex 1 -> r.vsm.testcaster.ormtex: no caster to set"},
        &missing))
        << missing << "\n" << ExecTrail(log);
    const std::string crashes = (ws.root / "bin" / "Saved" / "Crashes").generic_string();
    EXPECT_EQ(ExecReply(log, "editor.crashfolder"), "opened " + crashes) << ExecTrail(log);
    EXPECT_TRUE(fs::is_directory(crashes));
    EXPECT_EQ(AwaitFile(ws.root / "opened.txt"), crashes + "\n");

    // The same start again: its entities fill the first slots, so two casters
    // take the next two. With the second destroyed the commands refuse and
    // never fall back to the first.
    const std::string before = ExecReply(log, "list_entities");
    ASSERT_EQ(before.rfind("Entities: ", 0), 0u) << ExecTrail(log);
    const int entities = std::stoi(before.substr(10));
    const std::string second = std::to_string(entities + 1);
    const std::vector<std::string> again = RunForLog(
        ws, program,
        {"--window=0,0,640,360", "--frames=12",
         "--exec=wait 2;r.vsm.testcaster.add 0 1 0;r.vsm.testcaster.add 0 2 0;destroy_entity " + second +
             ";r.vsm.testcaster.albedotex 1;r.vsm.testcaster.ormtex 0"});
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(ContainsInOrder(
        again,
        {"[App] --exec: r.vsm.testcaster.add 0 2 0 -> r.vsm.testcaster.add (0.00, 2.00, 0.00) mesh=0 (total casters = 2)",
         "[App] --exec: destroy_entity " + second + " -> Entity destroyed",
         "[App] --exec: r.vsm.testcaster.albedotex 1 -> r.vsm.testcaster.albedotex: last caster not alive",
         "[App] --exec: r.vsm.testcaster.ormtex 0 -> r.vsm.testcaster.ormtex: last caster not alive"},
        &missing))
        << missing << "\n" << ExecTrail(again);
}

}  // namespace
