/*
 * Builds one text node per credit entry in a single column and moves that column up by shrinking
 * the top padding of its background each frame. BuildWidgetTree adds up a nominal height while it
 * creates the nodes, Update advances the offset and compares it with that height, and Draw turns
 * the offset into padding and lays the tree out again. Scrolling past the end and skipping both go
 * through Finish, and m_finished keeps the owner's callback to one call per entry of the screen.
 */
#include "screens/CreditsScreen.h"

#include "asset/LocaleSystem.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/LayoutWidgets.h"

namespace zorv::screens {

namespace {

using core::LogLevel;
using platform::KeyCode;

// Each entry's share of the roll's height, whatever its node's size.
constexpr float kSpacerHeight = 32.0f;
constexpr float kHeaderHeight = 44.0f;
constexpr float kNameHeight = 30.0f;

}  // namespace

// An entry written as {} has empty text and isHeader false, which BuildWidgetTree turns into a
// spacer; two in a row make a double gap.
std::vector<CreditEntry> CreditsScreen::BuiltInCredits() {
    return {
        {"ZORVENGINE", true},
        {},
        {"Engine Lead", true},
        {"Quarnel Team", false},
        {},
        {"Programming", true},
        {"Engine Core Team", false},
        {"Rendering Team", false},
        {"Tools & Editor Team", false},
        {},
        {"Art & Design", true},
        {"Art Director", false},
        {"UI/UX Design", false},
        {},
        {"Third-Party Libraries", true},
        {"SDL3 - Simple DirectMedia Layer", false},
        {"spdlog - Fast Logging Library", false},
        {"GLM - OpenGL Mathematics", false},
        {"stb_truetype - Font Rasterizer", false},
        {"JoltPhysics - Physics Engine", false},
        {"LuaJIT - Lua Just-In-Time", false},
        {"Vulkan SDK - Graphics API", false},
        {"nlohmann/json - JSON Library", false},
        {"Catch2 - Unit Test Framework", false},
        {"miniaudio - Audio Library", false},
        {},
        {"Special Thanks", true},
        {"The open-source community", false},
        {"All contributors and testers", false},
        {},
        {},
        {"Built with ZorvEngine v1.0", false},
    };
}

// Restarts the roll from the bottom edge, but m_scrollSpeed is not reset, so a speed picked on an
// earlier visit carries over. The built-in list is filled in only when the owner left entries
// empty, and it then stays in entries for later visits.
void CreditsScreen::OnEnter() {
    Screen::OnEnter();
    m_scrollOffset = 0.0f;
    m_finished = false;
    m_inputPrimed = false;
    if (entries.empty()) entries = BuiltInCredits();
    BuildWidgetTree();
    core::Log<"App">(LogLevel::Info, "CreditsScreen: entered ({} entries)", entries.size());
}

void CreditsScreen::OnExit() {
    Screen::OnExit();
    // These point into the tree without owning it, so they are cleared before the nodes go; Draw
    // tests m_background.
    m_background = nullptr;
    m_box = nullptr;
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "CreditsScreen: exited");
}

void CreditsScreen::BuildWidgetTree() {
    auto background = std::make_unique<ui::PanelWidget>("CreditsBackground");
    background->panelBg = {0.02f, 0.02f, 0.04f, 1.0f};
    auto* box = static_cast<ui::BoxWidget*>(background->AddChild(std::make_unique<ui::BoxWidget>(1, "CreditsBox")));
    box->boxSpacing = 8.0f;
    // Rebuilt from zero on each entry of the screen. A header, a spacer and a name add up to 44 +
    // 32 + 30 = 106.
    m_contentHeight = 0.0f;
    for (const CreditEntry& entry : entries) {
        std::unique_ptr<ui::TextWidget> node;
        // Tested before isHeader, so an entry with empty text is a spacer even if it is marked as
        // a header.
        if (entry.text.empty()) {
            node = std::make_unique<ui::TextWidget>(" ", "CreditsSpacer");
            node->textFontSize = 24.0f;
            m_contentHeight += kSpacerHeight;
        } else if (entry.isHeader) {
            node = std::make_unique<ui::TextWidget>(entry.text, "CreditsHeader");
            node->textFontSize = 32.0f;
            node->textColor = {1.0f, 0.85f, 0.3f, 1.0f};
            m_contentHeight += kHeaderHeight;
        } else {
            node = std::make_unique<ui::TextWidget>(entry.text, "CreditsName");
            node->textFontSize = 22.0f;
            node->textColor = {0.85f, 0.85f, 0.9f, 1.0f};
            m_contentHeight += kNameHeight;
        }
        box->AddChild(std::move(node));
    }
    auto hint = std::make_unique<ui::TextWidget>(core::LocaleSystem::Instance().Lookup("ui.credits.skip"), "CreditsSkipHint");
    hint->textFontSize = 14.0f;
    hint->textColor = {0.4f, 0.4f, 0.5f, 0.7f};
    background->AddChild(std::move(hint));
    // Taken before the move below empties the local pointer; the node itself stays at the same
    // address.
    m_background = background.get();
    m_box = box;
    ReplaceRoot(std::move(background));
}

// The flag is set before the callback, so a callback that leads back here finds the roll already
// finished. The callback runs from a local copy, which stays alive even if the owner replaces
// onFinished during the call.
void CreditsScreen::Finish(const char* logLine) {
    m_finished = true;
    core::Log<"App">(LogLevel::Info, "{}", logLine);
    if (std::function<void()> finished = onFinished) finished();
}

void CreditsScreen::Update(double dt) {
    if (m_finished) return;
    m_scrollOffset += static_cast<float>(dt) * m_scrollSpeed;
    // The roll starts a full canvas height below the top, so it must travel 1080 plus its own
    // height. The built-in list is 1058 high, so it ends past 2138, after about 53 seconds at
    // speed 40.
    if (m_scrollOffset > m_contentHeight + 1080.0f) Finish("CreditsScreen: finished scrolling");
}

void CreditsScreen::Draw(ui::UIDrawContext& ctx) {
    // Offset 0 puts the column's top at 1080, the bottom edge; offset 1080 brings it to 0, and
    // larger offsets make the padding negative, which lifts the column above the canvas.
    if (m_background) m_background->padding = {1080.0f - m_scrollOffset, 400.0f, 0.0f, 400.0f};
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

bool CreditsScreen::HandleInput(const platform::Input& input) {
    const bool skip = input.IsKeyDown(KeyCode::Escape) || input.IsMouseButtonDown(platform::MouseButton::Left);
    const bool skipBefore = input.WasKeyDown(KeyCode::Escape) || input.WasMouseButtonDown(platform::MouseButton::Left);
    // The click or key that opened the credits does not skip them; one after the opening does.
    const bool skipPressed = Pressed(m_inputPrimed, skip, m_prevSkip, skipBefore);
    // Stored only after Pressed has compared the old value with the current one.
    m_prevSkip = skip;
    m_inputPrimed = true;
    if (skipPressed) {
        if (!m_finished) Finish("CreditsScreen: skipped");
    } else if (input.IsKeyDown(KeyCode::Down)) {
        // The speed is a setting, not a boost while held: it stays at 120 after the key is
        // released, until Up sets 40.
        m_scrollSpeed = 120.0f;
    } else if (input.IsKeyDown(KeyCode::Up)) {
        m_scrollSpeed = 40.0f;
    }
    return true;
}

}  // namespace zorv::screens
