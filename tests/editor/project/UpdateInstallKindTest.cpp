// How the update service tells an installer's, the launcher's and a plain
// unpacked install apart, the installer's file name, and the version the
// service treats as installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/project/UpdateService.h"

namespace zorv::editor::update {
namespace {

namespace fs = std::filesystem;

TEST(UpdateInstallKind, InstallerFileNameTable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.4.0", "ZorvEngine-1.4.0-Setup.exe"},
        {"", "ZorvEngine--Setup.exe"},
        {"2.0.0-rc1", "ZorvEngine-2.0.0-rc1-Setup.exe"},
    };
    for (const auto& [version, name] : cases) EXPECT_EQ(InstallerFileName(version), name) << version;
    // The name a download falls back to when its address gives none.
    EXPECT_EQ(DownloadFileName("https://h/dl/?x", "1.4.0"), "ZorvEngine-1.4.0-Setup.exe");
}

// A program folder as each kind of install leaves it.
TEST(UpdateInstallKind, TheProgramFolderSaysWhoInstalledIt) {
    std::string pattern = (fs::temp_directory_path() / "zorv_install_kind_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // a value of "/" makes a folder
        bool installed;  // an installed copy, whatever installed it
        bool launcher;
    };
    // An install leaves its marker beside the program (the launcher's names
    // Zorvdeck); a build tree or unpacked folder has none.
    const std::vector<Case> cases = {
        {"unpacked tarball", {{"ZorvEngine", "elf"}}, false, false},
        {"installer's uninstaller", {{"unins000.exe", "MZ"}}, true, false},
        {"a folder named like the uninstaller", {{"unins000.exe", "/"}}, true, false},
        {"launcher marker as JSON", {{"ZorvEngine.installed", R"({"installedBy": "Zorvdeck", "channel": "stable"})"}}, true, true},
        {"launcher marker as INI", {{"ZorvEngine.installed", "[install]\nby=Zorvdeck 3.1\n"}}, true, true},
        {"empty marker", {{"ZorvEngine.installed", ""}}, true, false},
        {"marker of another installer", {{"ZorvEngine.installed", "installedBy=SomeStore"}}, true, false},
        {"the name is case-sensitive", {{"ZorvEngine.installed", "zorvdeck"}}, true, false},
        {"marker that is a folder", {{"ZorvEngine.installed", "/"}}, true, false},
        {"marker beside a pak is a packaged game", {{"ZorvEngine.installed", ""}, {"Game.pak", "pak"}}, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / std::to_string(n++);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : c.files) {
            if (bytes == "/") fs::create_directories(folder / name);
            else std::ofstream(folder / name, std::ios::binary) << bytes;
        }
        EXPECT_EQ(IsInstallerInstall(folder.string()), c.installed);
        EXPECT_EQ(IsLauncherInstall(folder.string()), c.launcher);
    }
    EXPECT_FALSE(IsInstallerInstall((root / "missing").string()));
    EXPECT_FALSE(IsLauncherInstall((root / "missing").string()));
    fs::remove_all(root);
}

TEST(UpdateInstallKind, CurrentVersionIsTheOverrideElseTheEngines) {
    UpdateService service;
    EXPECT_EQ(service.CurrentVersion(), "1.7.0");
    service.SetCurrentVersion("1.6.2");
    EXPECT_EQ(service.CurrentVersion(), "1.6.2");
    service.SetCurrentVersion("");
    EXPECT_EQ(service.CurrentVersion(), "1.7.0");
}

}  // namespace
}  // namespace zorv::editor::update
