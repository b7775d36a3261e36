// The texture editor: a sidecar opens its image, the facts and the size a
// packaged game gets, saves that write the sidecar whole and report it, saves
// that fail and keep the edits unsaved, and a reimport that keeps the edits.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/content/TextureEditor.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "rhi/assets/TextureSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// An uncompressed 24-bit image of w x h grey texels.
void WriteBmp(const std::string& path, uint32_t w, uint32_t h) {
    const std::vector<unsigned char> grey(static_cast<size_t>(w) * h * 3, 0x80);
    ASSERT_NE(stbi_write_bmp(path.c_str(), static_cast<int>(w), static_cast<int>(h), 3, grey.data()), 0);
}

struct SavedPaths {
    std::vector<std::string> paths;
    SavedPaths() {
        (void)SetAssetFileSavedHook([this](const std::string& p) { paths.push_back(p); });
    }
    ~SavedPaths() { (void)SetAssetFileSavedHook({}); }
};

TEST(TextureEditor, SizeInGameFollowsTheCooksReductionsAndCountsMips) {
    struct Case {
        uint32_t w, h, maxSize;
        bool mips;
        uint32_t gw, gh, gmips;
    };
    const Case cases[] = {
        {2048, 1024, 512, true, 512, 256, 10},
        {2048, 1024, 512, false, 512, 256, 1},
        {1024, 512, 0, true, 1024, 512, 11},
        {3, 2, 256, true, 3, 2, 2},
        {3, 2, 1, true, 1, 1, 1},
        {0, 0, 256, true, 0, 0, 1},
        {300, 7, 300, true, 300, 7, 9},
    };
    for (const Case& c : cases) {
        rhi::TextureSettings settings;
        settings.maxSize = c.maxSize;
        settings.generateMips = c.mips;
        const TextureEditor::GameSize size = TextureEditor::SizeInGame(c.w, c.h, settings);
        EXPECT_EQ(size.width, c.gw) << c.w << "x" << c.h << " max " << c.maxSize;
        EXPECT_EQ(size.height, c.gh) << c.w << "x" << c.h << " max " << c.maxSize;
        EXPECT_EQ(size.mips, c.gmips) << c.w << "x" << c.h << " max " << c.maxSize;
    }
    const std::pair<uint64_t, const char*> sizes[] = {
        {0, "0.0 B"}, {1023, "1023.0 B"}, {1536, "1.5 KB"}, {3ull << 20, "3.0 MB"}, {5ull << 40, "5120.0 GB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(TextureEditor::FileSizeText(bytes), text);
}

TEST(TextureEditor, OpensTheImageOfASidecarAndShowsItsFacts) {
    test::TempFolder folder("texture_editor_open");
    const std::string image = folder / "rock.bmp";
    WriteBmp(image, 8, 4);
    rhi::TextureSettings stored;
    stored.maxSize = 300;  // no combo entry: shown as "No limit", used as 300
    stored.filter = 0;
    ASSERT_TRUE(rhi::SaveTextureSettings(image, stored));
    test::CapturedLog log;
    TextureEditor editor;
    editor.Open(image + ".texsettings");
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.ImagePath(), image);
    EXPECT_EQ(editor.Width(), 8u);
    EXPECT_EQ(editor.Height(), 4u);
    EXPECT_EQ(editor.Channels(), 4u);
    EXPECT_EQ(editor.FileSize(), fs::file_size(image));
    EXPECT_EQ(editor.Saved(), stored);
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(editor.PreviewId(), TextureEditor::kNoTexture);  // no renderer
    const std::vector<std::string> info = editor.InfoLines();
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info[0], "Image: 8 x 4, 4 channels");
    EXPECT_EQ(info[1], "In game: 8 x 4, 4 mips");
    EXPECT_EQ(info[3], "Settings saved");
    EXPECT_TRUE(log.Has("TextureEditor: opened '" + image + "' (8x4)"));

    // Not an image: zero facts and a warning; a folder is no regular file (0 bytes).
    const std::string junk = folder / "junk.png";
    std::ofstream(junk) << "not an image";
    editor.Open(junk);
    EXPECT_EQ(editor.Width(), 0u);
    EXPECT_TRUE(log.Has("TextureEditor: '" + junk + "' is not a readable image"));
    editor.Open(folder.Path().string());
    EXPECT_EQ(editor.FileSize(), 0u);
    EXPECT_EQ(editor.InfoLines()[2], "File: 0.0 B");
}

TEST(TextureEditor, SavesWriteTheSidecarWholeOrKeepTheEditsUnsaved) {
    test::TempFolder folder("texture_editor_save");
    const std::string image = folder / "rock.bmp";
    WriteBmp(image, 16, 16);
    test::CapturedLog log;
    SavedPaths saved;
    TextureEditor editor;
    editor.Open(image);
    editor.Working().maxSize = 4;
    editor.Working().wrap = 1;
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(editor.InfoLines()[1], "In game: 4 x 4, 3 mips");
    EXPECT_EQ(editor.InfoLines()[3], "Settings changed (Save applies them)");

    // Reimport reads the image again but keeps the unsaved edit.
    editor.Reimport();
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(editor.Working().maxSize, 4u);

    // A folder where the sidecar would go, and a write-protected sidecar: nothing written, still modified.
    const std::string sidecar = image + ".texsettings";
    std::ofstream(sidecar) << "{\"type\": \"texsettings\"}";
    ::chmod(sidecar.c_str(), 0444);
    const std::string elsewhere = folder / "blocked.bmp";
    fs::create_directories(folder.Path() / "blocked.bmp.texsettings" / "inside");
    EXPECT_FALSE(editor.Save(elsewhere));
    EXPECT_FALSE(editor.Save({}));
    EXPECT_TRUE(editor.IsModified());
    EXPECT_TRUE(log.Has("Texture: could not write '" + elsewhere + ".texsettings'"));
    EXPECT_TRUE(log.Has("Texture: could not write '" + sidecar + "': the file or its folder is read-only"));
    EXPECT_TRUE(saved.paths.empty());
    ::chmod(sidecar.c_str(), 0644);

    ASSERT_TRUE(editor.Save({}));
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(saved.paths, std::vector<std::string>{sidecar});
    EXPECT_TRUE(log.Has("Texture: saved '" + sidecar + "'"));
    rhi::TextureSettings read;
    ASSERT_TRUE(rhi::LoadTextureSettings(image, read));
    EXPECT_EQ(read, editor.Working());
    const std::vector<fs::path> left = {fs::directory_iterator(folder.Path()), fs::directory_iterator()};
    EXPECT_EQ(left.size(), 3u);  // the image, its sidecar and the blocking folder: no temporary file

    // Closing drops unsaved edits: the next open reads the sidecar again.
    editor.Working().filter = 0;
    editor.Close();
    editor.Open(image);
    EXPECT_EQ(editor.Working().filter, read.filter);
    EXPECT_FALSE(editor.IsModified());
}

// A sidecar that is not settings is kept: the editor opens untitled, so no
// save can replace it with the defaults; an empty one holds nothing to lose.
TEST(TextureEditor, ASidecarThatIsNotSettingsIsNeverSavedOver) {
    test::TempFolder folder("texture_editor_unreadable");
    const std::string image = folder / "rock.bmp", sidecar = image + ".texsettings";
    WriteBmp(image, 8, 4);
    test::CapturedLog log;
    SavedPaths saved;
    for (const char* text : {"[\"not settings\"]", "{\"maxSize\": "}) {
        SCOPED_TRACE(text);
        std::ofstream(sidecar, std::ios::trunc) << text;
        TextureEditor editor;
        editor.Open(sidecar);
        EXPECT_TRUE(editor.IsOpen());
        EXPECT_EQ(editor.ImagePath(), "");
        EXPECT_EQ(editor.NotOpenedReason(), image + ": not a texture settings document");
        EXPECT_TRUE(log.Has("TextureEditor: '" + sidecar + "' is not a texture settings document")) << log.Dump();
        editor.Working().maxSize = 4;
        EXPECT_FALSE(editor.Save({}));
        EXPECT_FALSE(editor.Save(image));
        std::ifstream in(sidecar);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
    }
    EXPECT_TRUE(saved.paths.empty());
    std::ofstream(sidecar, std::ios::trunc).close();
    TextureEditor editor;
    editor.Open(image);
    EXPECT_EQ(editor.ImagePath(), image);
    EXPECT_EQ(editor.Width(), 8u);
    editor.Working().maxSize = 4;
    EXPECT_TRUE(editor.Save({}));
    rhi::TextureSettings read;
    ASSERT_TRUE(rhi::LoadTextureSettings(image, read));
    EXPECT_EQ(read.maxSize, 4u);
    // A copy of the settings for another image keeps that image's sidecar when it is not settings.
    const std::string other = folder / "other.bmp";
    std::ofstream(other + ".texsettings") << "junk";
    EXPECT_FALSE(editor.Save(other));
    EXPECT_TRUE(log.Has("Texture: could not write '" + other + ".texsettings': it is not a texture settings document")) << log.Dump();
    std::ifstream in(other + ".texsettings");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "junk");
}

}  // namespace
}  // namespace zorv::editor
