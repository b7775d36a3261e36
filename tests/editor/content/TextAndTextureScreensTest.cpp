// The text viewer and the texture editor as the editor draws them: opened from
// the console, typed into and saved with their own keys and buttons, and
// closed back to the level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/content/TextureEditor.h"
#include "editor/shell/AssetEditorKind.h"
#include "rhi/assets/TextureSettings.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(EditorFrames, TheTextViewerIsTypedIntoSavedWithItsButtonAndClosedBackToTheLevel) {
    const fs::path script = root / "door.lua";
    std::ofstream(script, std::ios::binary) << "local open = false\nprint(open)\n";
    ASSERT_EQ(Console("editor.open " + script.string()), "opened " + script.string());
    Step();
    EXPECT_EQ(app->UiMode(), 3);
    EXPECT_NE(FindText("Text Viewer \u2014 door.lua"), nullptr);
    EXPECT_NE(FindText("Ln 1, Col 1 | Lua | 2 lines | Saved"), nullptr);

    next.text = "-- ";
    Step();
    Step();
    EXPECT_NE(FindText("Text Viewer \u2014 door.lua *"), nullptr);
    EXPECT_NE(FindText("Ln 1, Col 4 | Lua | 2 lines | Modified"), nullptr);
    // Ctrl+S saves, as the header's "Save (Ctrl+S)" button does.
    Chord(platform::KeyCode::S, true);
    Step();
    EXPECT_EQ(ReadAll(script), "-- local open = false\nprint(open)");
    EXPECT_NE(FindText("Text Viewer \u2014 door.lua"), nullptr);

    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_EQ(Console("editor.text status"), "editor.text: no text file is open");
}

// A file of very many lines draws only the rows in view, each frame.
TEST_F(EditorFrames, TheTextViewerLaysOutOnlyTheRowsInView) {
    const fs::path big = root / "many.txt";
    {
        std::ofstream out(big, std::ios::binary);
        for (int i = 0; i < 200000; ++i) out << "row " << i << "\n";
    }
    ASSERT_EQ(Console("editor.open " + big.string()), "opened " + big.string());
    Step();
    EXPECT_NE(FindText("  Large file: 200000 lines \u2014 scrolling and editing may be slow"), nullptr);
    EXPECT_NE(FindText("|row 0"), nullptr);
    EXPECT_NE(FindText("row 1"), nullptr);
    EXPECT_EQ(FindText("row 199999"), nullptr);
    EXPECT_LT(Texts().size(), 400u);
    EXPECT_NE(FindText("Ln 1, Col 1 | Plain Text | 200000 lines | Saved"), nullptr);
}

TEST_F(EditorFrames, TheTextureEditorShowsWhatAGameGetsAndSavesTheSidecarWithItsButton) {
    const fs::path image = root / "grass.png";
    // Not decodable: the screen still opens, with zero sizes, and edits its settings.
    std::ofstream(image, std::ios::binary) << "not really an image";
    ASSERT_EQ(Console("editor.open " + image.string()), "opened " + image.string());
    Step();
    EXPECT_EQ(app->UiMode(), 10);
    EXPECT_NE(FindText("Texture Editor"), nullptr);
    EXPECT_NE(FindText("grass.png"), nullptr);
    EXPECT_NE(FindText("(the image did not load)"), nullptr);
    EXPECT_EQ(Console("editor.texture set maxsize 512"), "Image: 0 x 0, 0 channels; In game: 0 x 0, 1 mip; File: 19.0 B; Settings changed (Save applies them)");
    EXPECT_EQ(Console("editor.texture set wrap 3"), "editor.texture: wrap is 0 to 2");
    Step();
    EXPECT_NE(FindText("grass.png *"), nullptr);
    ASSERT_TRUE(ClickText("Info"));
    Step();
    EXPECT_NE(FindText("Settings changed (Save applies them)"), nullptr);

    ASSERT_TRUE(ClickText("Save"));
    Step();
    rhi::TextureSettings read;
    ASSERT_TRUE(rhi::LoadTextureSettings(image.string(), read));
    EXPECT_EQ(read.maxSize, 512u);
    EXPECT_NE(FindText("grass.png"), nullptr);
    EXPECT_NE(FindText("Settings saved"), nullptr);
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), 0);
}

}  // namespace
}  // namespace zorv::editor::frames
