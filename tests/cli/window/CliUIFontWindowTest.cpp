// The UI font the editor starts with: the font built into the program unless
// the command line says "--system-font", then the host's DejaVu Sans where a
// Linux host keeps it; a host without it warns and runs without UI text. The
// menu bar is drawn with whichever font loaded.

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

bool HostHasDejaVuSans() {
    std::error_code ec;
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (fs::is_regular_file(path, ec)) return true;
    return false;
}

TEST(CliUIFontWindow, TheBuiltInFontUnlessTheCommandLineAsksForTheSystems) {
    const bool hostFont = HostHasDejaVuSans();
    struct Row {
        const char* name;
        std::vector<std::string> flags;
        std::string fontLine;
        std::string drawnMenu;  // the reply of "editor.drawn Help"
    };
    const Row rows[] = {
        {"built in", {}, "[Rendering] UI font: bundled DejaVuSans.ttf (741 KB, 64px bake, 1024 atlas)", "Help"},
        {"system",
         {"--system-font"},
         hostFont ? "[Rendering] UI font: system DejaVuSans.ttf (" : "[Rendering] No font could be loaded; UI text will not render on this host",
         hostFont ? "Help" : "no drawn text contains Help"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::vector<std::string> args = {"--window=0,0,1024,576", "--frames=8", "--exec=wait 3;editor.drawn Help"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        const std::vector<std::string> log = RunForLog(ws, program, args);
        ASSERT_FALSE(log.empty());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, {row.fontLine, "[Editor] Gui: initialized", "[Editor] Custom Gui framework initialized (dpiScale=1.00)"},
                                    &missing))
            << missing;
        EXPECT_EQ(ExecReply(log, "editor.drawn Help"), row.drawnMenu) << ExecTrail(log);
    }
}

}  // namespace
