// A model's ".meshsettings" and an image's ".texsettings" that are links to
// files outside the open project: opened through the running editor, both are
// refused at the file layer and the editor says why instead of opening them,
// and the outside files are never opened (their access times stay where they were
// set back to, on a file system shown to move them on a read).

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/NamedFileCases.h"

namespace {

using namespace zorv::test;

// Whether a read of a file whose access time was set back moves it here.
bool ReadsMoveAccessTimes(const fs::path& probe) {
    std::ofstream(probe) << "probe";
    named_file_cases::BackdateAccess(probe);
    char byte = 0;
    const int fd = ::open(probe.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, &byte, 1) != 1) return false;
    ::close(fd);
    struct stat st {};
    return ::stat(probe.c_str(), &st) == 0 && st.st_atim.tv_sec >= st.st_mtim.tv_sec;
}

void WriteGreyBmp(const fs::path& path) {
    const std::vector<unsigned char> grey(16 * 16 * 3, 0x80);
    ASSERT_NE(stbi_write_bmp(path.c_str(), 16, 16, 3, grey.data()), 0);
}

TEST(CliSettingsSidecarLinkWindow, SidecarsLinkedOutsideTheProjectAreRefusedUnread) {
    Workspace ws;
    if (!ReadsMoveAccessTimes(ws.root / "probe.txt")) GTEST_SKIP() << "reads do not move access times here";
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Linked";
    fs::create_directories(project / "Models");
    fs::create_directories(project / "Textures");
    fs::create_directories(ws.root / "outside");
    std::ofstream(project / "Linked.zorvproj") << R"({"name": "Linked"})";
    std::ofstream(project / "Models" / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    WriteGreyBmp(project / "Textures" / "rock.bmp");
    struct Sidecar {
        fs::path link, outside;
        std::string text;
    };
    const std::vector<Sidecar> sidecars = {
        {project / "Models" / "tri.obj.meshsettings", ws.root / "outside" / "mesh.json",
         R"({"type": "meshsettings", "importScale": 7})"},
        {project / "Textures" / "rock.bmp.texsettings", ws.root / "outside" / "tex.json",
         R"({"type": "texsettings", "maxSize": 4})"},
    };
    for (const Sidecar& s : sidecars) {
        std::ofstream(s.outside) << s.text;
        fs::create_symlink(s.outside, s.link);
        named_file_cases::BackdateAccess(s.outside);
    }
    const std::string exec = "wait 2;editor.open Models/tri.obj;wait 2;editor.open Textures/rock.bmp;wait 2";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,960,540", "--frames=14", "--project=projects/Linked/Linked.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string leads = "outside the project: it leads outside '" + project.string() + "'";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Asset] VFS: refusing to read 'projects/Linked/Models/tri.obj.meshsettings': it leads outside",
         "[App] --exec: editor.open Models/tri.obj -> not opened: projects/Linked/Models/tri.obj: " + leads,
         "[Asset] VFS: refusing to read 'projects/Linked/Textures/rock.bmp.texsettings': it leads outside",
         "[App] --exec: editor.open Textures/rock.bmp -> not opened: projects/Linked/Textures/rock.bmp: " + leads},
        &missing))
        << missing << "\n" << ExecTrail(log, {"settings", "efus", "tri.obj", "rock.bmp"});
    for (const Sidecar& s : sidecars) {
        named_file_cases::ExpectUnread(s.outside);
        EXPECT_EQ(ReadWholeFile(s.outside), s.text) << "nothing is written through the link";
    }
}

}  // namespace
