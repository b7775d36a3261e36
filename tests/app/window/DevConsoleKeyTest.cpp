// The whole engine in this process, so keys can go into SDL's event queue the
// way the window system delivers them: the Grave key opens the developer
// console over the HUD, typed text and Enter run a command, and the console
// shows in the screenshot.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/EngineMain.h"
#include "core/ConsoleSystem.h"
#include "platform/FileSystem.h"
#include "tests/core/TempFolder.h"

namespace {

bool PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.scancode = scancode;
    e.key.down = down;
    return SDL_PushEvent(&e);
}

// "test.key <grave|enter> <1|0>" and "test.type <text>": run from --exec lines at the
// start of a frame, so that frame's input phase reads them.
void RegisterKeyCommands() {
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    console.RegisterCommand("test.key", "", [](const std::vector<std::string>& args) {
        if (args.size() != 2) return std::string("usage");
        const SDL_Scancode code = args[0] == "grave" ? SDL_SCANCODE_GRAVE : SDL_SCANCODE_RETURN;
        return std::string(PushKey(code, args[1] == "1") ? "pushed" : SDL_GetError());
    });
    console.RegisterCommand("test.type", "", [](const std::vector<std::string>& args) {
        static std::string text;  // SDL keeps the pointer, not a copy
        text = args.empty() ? "" : args[0];
        SDL_Event e{};
        e.type = SDL_EVENT_TEXT_INPUT;
        e.text.text = text.c_str();
        SDL_PushEvent(&e);
        return std::string("typed");
    });
}

struct Image {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    // A point of the 1920 x 1080 design space, fitted and centred.
    const unsigned char* AtDesign(float x, float y) const {
        const float scale = std::min(width / 1920.0f, height / 1080.0f);
        const float ox = (width - 1920.0f * scale) / 2.0f, oy = (height - 1080.0f * scale) / 2.0f;
        return &rgba[(size_t(int(oy + y * scale)) * width + size_t(int(ox + x * scale))) * 4];
    }
};

bool Load(const std::string& path, Image& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + size_t(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

float Luma(const unsigned char* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

TEST(DevConsoleKey, TheGraveKeyOpensTheConsoleAndTypedCommandsRun) {
    zorv::test::TempFolder dir("consolekey");
    ::setenv("ZORV_USER_DATA_ROOT", (dir / "userdata").c_str(), 1);
    RegisterKeyCommands();
    const std::string shot = dir / "console.png";
    std::vector<std::string> args = {
        "ZorvEngine", "--game", "--frames=10", "--window=0,0,1280,720", "--screenshot=" + shot,
        "--exec=test.key grave 1;wait 2;test.key grave 0;test.type help;test.key enter 1;wait 2;test.key enter 0"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // A development run keeps its Saved folder beside the program; this test's goes again.
    const std::filesystem::path saved = std::filesystem::path(zorv::platform::GetExecutableDirectory()) / "Saved";
    const bool hadSaved = std::filesystem::exists(saved);
    const int exitCode = zorv::app::RunEngineMain(int(argv.size()), argv.data());
    if (!hadSaved) {
        std::error_code ec;
        std::filesystem::remove_all(saved, ec);
    }
    ASSERT_EQ(exitCode, 0);

    Image image;
    ASSERT_TRUE(Load(shot, image));
    // The console's near-black panel covers the top half; the HUD's green health bar is dimmed under it.
    const unsigned char* health = image.AtDesign(170, 40);
    EXPECT_FALSE(health[1] > health[0] + 60 && health[1] > health[2] + 60);
    EXPECT_LT(Luma(image.AtDesign(1500, 400)), Luma(image.AtDesign(1500, 800)) - 40.0f);
    // The green panel border runs along the top edge.
    const unsigned char* border = image.AtDesign(1500, 1);
    EXPECT_GT(border[1], border[0] + 60);
    // "help" ran: green output lines fill the output row, deeper than the one welcome line.
    int greenRows = 0;
    for (float y = 10; y < 200; y += 1) {
        for (float x = 10; x < 600; x += 1) {
            const unsigned char* p = image.AtDesign(x, y);
            if (p[1] > 150 && p[0] < 140 && p[2] < 140) {
                ++greenRows;
                break;
            }
        }
    }
    EXPECT_GT(greenRows, 60);
    // The game goes on below the console: the lower half is the lit scene.
    EXPECT_GT(Luma(image.AtDesign(960, 900)), 100.0f);
}

}  // namespace
