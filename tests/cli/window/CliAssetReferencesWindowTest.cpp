// The Asset Inspector's References tab in the windowed editor: opening a
// material instance records its parent, the tab around the instance shows the
// parent to the right, around the parent the instance to the left, and
// "Clear Graph" empties it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Writes a material and an instance naming it as parent, then has one engine run print the
// reference graph at each stage: before the instance is opened, focused on either end, and after
// clearing. The graph's printed text is compared, so no pixels are read.
TEST(CliAssetReferences, TheReferencesTabShowsAnInstanceAndItsParentMaterial) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    std::ofstream(data / "Stone.zorvmat") << R"({"roughness": 0.5})";
    // The parent is given relative to the workspace root, the same spelling the graph later prints
    // for the material.
    std::ofstream(data / "rock.matinst") << R"({"parent": "Data/Stone.zorvmat", "overrides": {}})";
    // The first listing comes before the instance is opened, so the graph has to start empty and
    // fill only from that open.
    const std::string exec =
        "wait 2;editor.panel Asset Inspector;editor.inspector tab References;wait 1;editor.inspector references;"
        "editor.open Data/rock.matinst;wait 1;"
        "editor.inspector references focus Data/rock.matinst;wait 1;"
        "editor.inspector references focus Data/Stone.zorvmat;wait 1;"
        "editor.inspector references clear;wait 1;editor.inspector references;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The number before each asset is its column relative to the focus. With rock.matinst at 0 its
    // parent is at 1; with Stone.zorvmat at 0 the instance is at -1.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.inspector tab References -> showing References",
         "[App] --exec: editor.inspector references -> Reference graph is empty.",
         "[Editor] MaterialInstanceEditor: opened 'Data/rock.matinst'",
         "[App] --exec: editor.inspector references focus Data/rock.matinst -> 2 assets in graph; focus Data/rock.matinst "
         "| 0: Data/rock.matinst | 1: Data/Stone.zorvmat",
         "[App] --exec: editor.inspector references focus Data/Stone.zorvmat -> 2 assets in graph; focus "
         "Data/Stone.zorvmat | -1: Data/rock.matinst | 0: Data/Stone.zorvmat",
         "[App] --exec: editor.inspector references clear -> graph cleared",
         "[App] --exec: editor.inspector references -> Reference graph is empty.",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"inspector", "MaterialInstance"});
}

}  // namespace
