// Raw reads of files (streams, fopen, open, the platform's whole-file reads
// and the JSON file helpers on them) live in the platform layer and the file
// layer. Every other one is listed here with what it reads and why that is no
// content, so a reader added later that reads a path content gave without the
// file layer fails this test instead of going round the project's rule. The
// readers of a project's own files are named apart: none of them may be listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct AllowedReads {
    const char* file;  // from the source root
    int count;         // raw reads the file holds
    const char* why;
};

// Files the user, the engine itself or a tool names (never a path content gave).
const AllowedReads kAllowed[] = {
    // The file layer and the helpers it and the settings readers are built on.
    {"engine/asset/VirtualFileSystem.cpp", 1, "the file layer's own loose read"},
    {"engine/core/JsonRead.cpp", 4, "the bounded JSON file helpers (callers below)"},
    {"engine/core/JsonRead.h", 2, "their declarations"},
    {"engine/asset/private/BinaryFile.h", 1, "the cook and pak writers' own output and inputs"},
    // User settings and records in the per-user folder or Saved/.
    {"engine/core/ConfigFile.cpp", 1, "the user's and the engine's configuration files"},
    {"engine/core/InstallId.cpp", 1, "the install id in the user folder"},
    {"engine/core/Profiler.cpp", 1, "a trace file the user names on the console of the profiler tool"},
    {"engine/core/Sha256.cpp", 1, "hashing files the packager and updater name"},
    {"engine/diagnostics/CrashReporter.cpp", 2, "the engine's own last log after a crash, and the system's release name"},
    {"engine/diagnostics/CrashUploader.cpp", 1, "crash reports the engine wrote"},
    {"engine/diagnostics/SymbolStaging.cpp", 1, "the program's own debug files"},
    {"engine/diagnostics/TelemetryConsent.cpp", 1, "the user's consent record"},
    {"engine/diagnostics/private/SignalSafeText.cpp", 1, "small system files read in a signal handler"},
    {"engine/gameplay/SaveSystem.cpp", 2, "save slots under Saved/"},
    {"engine/gameplay/ScriptValuesDocument.cpp", 1, "the values scripts saved, under Saved/"},
    {"engine/net/KnownServers.cpp", 1, "the user's known servers"},
    {"engine/net/ServerIdentityFile.cpp", 1, "the server's own identity"},
    {"engine/online/LocalStubCloudSaveService.cpp", 3, "the local cloud-save store in the user folder"},
    {"engine/online/LocalStubFriendsService.cpp", 1, "the local friends store in the user folder"},
    {"engine/online/private/LocalServiceStorage.cpp", 1, "the local online services' documents"},
    {"game/pellmoor/PellmoorProfile.cpp", 1, "the player's profile under Saved/"},
    {"editor/shell/app/EditorAppCrashNotice.cpp", 1, "the editor's own crash marker"},
    {"editor/shell/app/EditorAppLayouts.cpp", 1, "the user's dock layouts"},
    {"editor/shell/viewport/CameraBookmarks.cpp", 1, "the user's camera bookmarks"},
    {"editor/shell/settings/EditorPreferences.cpp", 1, "the user's layout preferences"},
    {"editor/shell/settings/EditorPrefsFile.cpp", 1, "the user's editor preferences"},
    {"editor/project/UpdatePreferences.cpp", 2, "the update service's preferences (a reader named like the helper)"},
    {"editor/project/UpdatePreferences.h", 1, "its declaration"},
    {"editor/project/UpdateService.cpp", 1, "the install marker beside the program"},
    // Projects and packs the user opens, installs or packages: chosen by the
    // user, and what they hold is judged before it is used.
    {"engine/project/ProjectManager.cpp", 2, "the project file the user opens and the recent projects"},
    {"engine/project/ContentPackInstall.cpp", 4, "a content pack the user installs and its target project"},
    {"editor/project/SampleProjects.cpp", 1, "the shipped sample projects"},
    {"editor/project/ProjectCreation.cpp", 2, "the template copied into a new project"},
    {"editor/project/GitLocation.cpp", 1, "the repository's location files, judged by the git guard"},
    {"editor/project/SourceControlGit.cpp", 2, "the repository's attributes and its ignore file, judged by the git guard"},
    {"engine/asset/GamePackager.cpp", 2, "the packager's record and the project file it packages"},
    {"engine/asset/PakWriter.cpp", 1, "the files the packager puts in a pak"},
    {"engine/asset/PackValidator.cpp", 1, "the pack being validated by the commandlet"},
    {"engine/asset/PackageNotices.cpp", 1, "the manifests of the packs a package takes"},
    {"engine/asset/UnusedPackFiles.cpp", 1, "the packager's scan of the project it packages"},
    {"engine/asset/PackageLibraries.cpp", 2, "the licence terms of the libraries the packager ships, as the machine installed them"},
    {"engine/asset/DeltaPakTrust.cpp", 3, "a delta pak and its signature, checked before it is mounted"},
    {"engine/asset/ExecutableIcon.cpp", 1, "the packaged program's icon"},
    {"editor/panels/content/ContentPackInfo.cpp", 1, "the manifest of a pack offered for install"},
    {"editor/content/AssetImport.cpp", 3, "source files the user imports from anywhere"},
    {"editor/world/TakeRecorder.cpp", 1, "a take the user recorded"},
    {"editor/panels/console/VerseEditorPanel.cpp", 1, "a source the user opens, held to the console's path rule"},
    {"editor/tools/ui/EditorUtilityWidgetPanel.cpp", 1,
     "a utility widget the user picks; one outside the project runs only once the user allows it"},
    // The engine's own files beside the program.
    {"engine/rhi/private/renderer/BrdfLutPass.cpp", 1, "the renderer's own cached table"},
    {"engine/rhi/private/renderer/FluidSurfaceRenderState.cpp", 1, "the renderer's own compiled shaders"},
    {"engine/rhi/private/renderer/ShaderLibrary.cpp", 2, "the engine's shader sources"},
    {"engine/rhi/private/vulkan/vulkan_shader_compiler.cpp", 2, "the shader compiler's own output"},
    {"engine/ui/Font.cpp", 1, "the engine's fonts"},
    {"engine/app/demo/RenderTest.cpp", 1, "the render test's configuration given on the command line"},
    {"engine/world/DocumentFiles.cpp", 1, "the fallback of a hook the application points at the file layer"},
};

// Readers of the files a project holds beside its content (the editor's records
// in it, the files an edit rewrites or searches, a DLC's lists): a project from
// a download may link any of them out of itself, so each reads through the file
// layer, never raw, whatever the list above says.
const char* const kProjectFileReaders[] = {
    "editor/panels/content/CollectionsPanel.cpp",        // Editor/collections.json
    "editor/content/ImportSources.cpp",                  // Saved/ImportSources.json
    "editor/content/AssetMover.cpp",                     // the files that name a moved asset
    "editor/panels/content/BrowserReferenceSearch.cpp",  // the files searched for references
    "editor/panels/content/DlcManifestPanel.cpp",        // the files a DLC's delta is made of
    "editor/shell/scene/SceneDocuments.cpp",             // a saved scene's sidecar
};

// The calls that read a file without the file layer.
const std::regex kRawRead(
    R"(std::ifstream|std::fstream|\bfopen\(|[^A-Za-z_]open\([^)]*O_RDONLY|ReadRegularFile(Into)?\(|ReadFileToString\(|ReadJson(Document|Object)File\()");

fs::path SourceRoot() { return fs::path(ZORV_TEST_FIXTURES).parent_path().parent_path(); }

int CountRawReads(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), kRawRead), std::sregex_iterator()));
}

TEST(RawFileReads, OnlyThePlatformAndFileLayersAndTheListedFilesReadFiles) {
    const fs::path root = SourceRoot();
    ASSERT_TRUE(fs::is_directory(root / "engine" / "platform")) << root;
    std::map<std::string, int> found;
    for (const char* top : {"engine", "editor", "game"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string name = entry.path().lexically_relative(root).generic_string();
            if (name.starts_with("engine/platform/")) continue;
            if (const int n = CountRawReads(entry.path()); n > 0) found[name] = n;
        }
    }
    std::map<std::string, int> allowed;
    for (const AllowedReads& a : kAllowed) allowed[a.file] = a.count;
    for (const auto& [file, n] : found) {
        const auto it = allowed.find(file);
        if (it == allowed.end())
            ADD_FAILURE() << file << " reads " << n << " file(s) without the file layer (asset::VirtualFileSystem)";
        else
            EXPECT_LE(n, it->second) << file << ": a raw read was added; read content through the file layer";
    }
    for (const char* reader : kProjectFileReaders) {
        EXPECT_TRUE(fs::is_regular_file(root / reader)) << reader << " is gone: its project files' reader moved";
        EXPECT_EQ(found.count(reader), 0u) << reader << " reads the project's files raw; read them through the file layer";
        EXPECT_EQ(allowed.count(reader), 0u) << reader << " reads the project's files: it is no user's file to list";
    }
    // A listed file that no longer reads leaves the list, so the list stays what is true.
    for (const auto& [file, n] : allowed)
        EXPECT_EQ(found.count(file) ? found[file] : 0, n) << file << " is listed for reads it no longer makes";
}

}  // namespace
