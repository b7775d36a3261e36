/*
 * Runs a vertical menu of action rows and adjustable value rows, driven by keyboard, gamepad and
 * mouse. Draw and HitRow both take row positions from Layout, so a click lands on the row that is
 * seen there. HandleMenuInput compares the controls with those stored from the step before, moves
 * the selection, then adjusts, confirms or goes back. The callables it runs on the way may replace
 * the rows, so it copies them first and checks the selection again before indexing.
 */
#include "screens/MenuScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"

namespace zorv::screens {

namespace {

using platform::GamepadAxis;
using platform::GamepadButton;
using platform::KeyCode;

// Shared by the highlight and the hit test, so the clickable width is the drawn one.
constexpr float kRowLeft = 600.0f;
constexpr float kRowRight = 1320.0f;
constexpr ui::Color kGold{0.96f, 0.84f, 0.36f, 1.0f};

// Runs a copy, so the callable may replace itself (or the whole menu) while it runs.
void Run(const std::function<void()>& callable) {
    // An unset callable gives an empty copy, which tests false, so running it does nothing.
    if (std::function<void()> copy = callable) copy();
}

}  // namespace

MenuScreen::MenuScreen(uint8_t screenId, std::string menuTitle, float backdrop)
    : Screen(screenId), title(std::move(menuTitle)), backdropAlpha(backdrop) {}

void MenuScreen::AddItem(std::string label, std::function<void()> action) {
    items.push_back(Item{std::move(label), std::move(action), {}, {}});
}

void MenuScreen::AddValueItem(std::string label, std::function<std::string()> value,
                              std::function<void(int32_t)> adjust) {
    // Item takes adjust before value, the reverse of the parameters. The empty action and the set
    // value are what mark this as a value row.
    items.push_back(Item{std::move(label), {}, std::move(adjust), std::move(value)});
}

void MenuScreen::OnEnter() {
    Screen::OnEnter();
    selectedIndex = 0;
    m_inputPrimed = false;
}

MenuScreen::RowLayout MenuScreen::Layout() const {
    RowLayout layout;
    const float n = static_cast<float>(items.size());
    const float total = n * 64.0f + (n - 1.0f) * 16.0f;
    // With info lines the rows are centred on y = 910 and never squeezed. Three rows need 3 * 64 +
    // 2 * 16 = 224, so the first starts at 910 - 112 = 798.
    if (!infoLines.empty()) {
        layout.first = 910.0f - total / 2.0f;
        return layout;
    }
    // Depends on status being set, not on its text, so the rows stay put when the text goes empty.
    const float top = status ? 350.0f : 310.0f;
    // Centres the rows on y = 590 unless that would start them above top: three rows start at 478,
    // but eight would start at 278 and are held at 310.
    layout.first = std::max(top, 540.0f - total / 2.0f + 50.0f);
    // The empty check keeps n = 0 out of the division. Ten rows with a status need 784 from 350,
    // past 970, so the pitch becomes 620 / 10 = 62, with a height of 50.84 and a gap of 11.16.
    if (layout.first + total > 970.0f && !items.empty()) {
        // Too many rows for the space under the title: squeeze them in.
        const float pitch = (970.0f - top) / n;
        layout.height = std::min(pitch * 0.82f, 64.0f);
        layout.gap = pitch - layout.height;
        layout.first = top;
    }
    return layout;
}

std::string MenuScreen::HintText() const {
    std::string hint;
    if (items.size() > 1) hint += "Up/Down select  *  ";
    if (std::any_of(items.begin(), items.end(), [](const Item& item) { return bool(item.value); })) {
        hint += "Left/Right adjust  *  ";
    }
    hint += "Enter / A / click";
    if (onBack) hint += "  *  Esc / B back";
    return hint;
}

void MenuScreen::Draw(ui::UIDrawContext& ctx) {
    ctx.FillRect({0.0f, 0.0f, 1920.0f, 1080.0f}, {0.03f, 0.04f, 0.07f, backdropAlpha});
    ctx.DrawTextCentered(title, {960.0f, 240.0f}, 76.0f, kGold);
    if (status) {
        const std::string text = status();
        if (!text.empty()) ctx.DrawTextCentered(text, {960.0f, 330.0f}, 30.0f, {0.62f, 0.8f, 0.92f, 1.0f});
    }
    for (size_t k = 0; k < infoLines.size(); ++k) {
        // An empty line draws nothing but still uses its 46 units, so it works as a spacer.
        if (infoLines[k].empty()) continue;
        ctx.DrawTextCentered(infoLines[k], {960.0f, 390.0f + 46.0f * static_cast<float>(k)}, 30.0f,
                             {0.82f, 0.86f, 0.92f, 1.0f});
    }
    const RowLayout layout = Layout();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const float rowTop = layout.RowTop(i);
        const bool selected = static_cast<int32_t>(i) == selectedIndex;
        ui::Color labelColor{0.72f, 0.74f, 0.8f, 1.0f};
        if (selected) {
            ctx.FillRect({kRowLeft, rowTop, kRowRight - kRowLeft, layout.height}, {0.9f, 0.75f, 0.25f, 0.2f});
            ctx.DrawText(">", {562.0f, rowTop + 14.0f}, 40.0f, kGold);
            labelColor = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        if (item.value) {
            ctx.DrawText(item.label, {616.0f, rowTop + 14.0f}, 40.0f, labelColor);
            std::string text = item.value();
            // Added before the position is worked out, so the arrows count: "< 50 >" has 6
            // characters and starts at 1298 - 78 = 1220.
            if (selected) text = "< " + text + " >";
            // Right-aligned by an estimate of 13 pixels per character.
            const float x = 1298.0f - 13.0f * static_cast<float>(text.size());
            ctx.DrawText(text, {x, rowTop + 16.0f}, 34.0f, {0.95f, 0.86f, 0.5f, 1.0f});
        } else {
            ctx.DrawTextCentered(item.label, {960.0f, rowTop + 14.0f}, 40.0f, labelColor);
        }
    }
    ctx.DrawTextCentered(HintText(), {960.0f, 1000.0f}, 24.0f, {0.5f, 0.52f, 0.6f, 1.0f});
}

// Expects canvas coordinates. Row edges count as inside; the gaps between rows give -1.
int32_t MenuScreen::HitRow(float x, float y) const {
    if (x < kRowLeft || x > kRowRight) return -1;
    const RowLayout layout = Layout();
    for (size_t i = 0; i < items.size(); ++i) {
        const float rowTop = layout.RowTop(i);
        if (y >= rowTop && y <= rowTop + layout.height) return static_cast<int32_t>(i);
    }
    return -1;
}

void MenuScreen::HandleMenuInput(const platform::Input& input, float scaleX, float scaleY, float offsetX,
                                 float offsetY, bool backPressed) {
    // The controls as they are in this step (now) or were in the step before.
    const auto read = [&input](bool now) {
        const auto key = [&](KeyCode k) { return now ? input.IsKeyDown(k) : input.WasKeyDown(k); };
        const auto pad = [&](GamepadButton b) { return now ? input.IsGamepadButtonDown(b) : input.WasGamepadButtonDown(b); };
        // The stick is read as it is now for both steps. One already tilted when the menu is
        // primed therefore counts as held, and does nothing until it falls back within half.
        const float stickX = input.GetGamepadAxis(GamepadAxis::LeftX), stickY = input.GetGamepadAxis(GamepadAxis::LeftY);
        struct Controls {
            bool up, down, left, right, confirm, padBack, pointer;
        };
        return Controls{key(KeyCode::Up) || key(KeyCode::W) || pad(GamepadButton::DPadUp) || stickY < -0.5f,
                        key(KeyCode::Down) || key(KeyCode::S) || pad(GamepadButton::DPadDown) || stickY > 0.5f,
                        key(KeyCode::Left) || key(KeyCode::A) || pad(GamepadButton::DPadLeft) || stickX < -0.5f,
                        key(KeyCode::Right) || key(KeyCode::D) || pad(GamepadButton::DPadRight) || stickX > 0.5f,
                        key(KeyCode::Enter) || key(KeyCode::Space) || pad(GamepadButton::A),
                        pad(GamepadButton::B),
                        now ? input.IsMouseButtonDown(platform::MouseButton::Left)
                            : input.WasMouseButtonDown(platform::MouseButton::Left)};
    };
    const auto [up, down, left, right, confirm, padBack, pointer] = read(true);

    if (!m_inputPrimed) {
        // What was held in the step that opened the menu (the key that opened
        // it) is no press; what went down since came after the opening, and is.
        const auto before = read(false);
        m_prevUp = before.up, m_prevDown = before.down, m_prevLeft = before.left, m_prevRight = before.right;
        m_prevConfirm = before.confirm, m_prevPadBack = before.padBack, m_prevPointer = before.pointer;
        m_inputPrimed = true;
    }
    const bool padBackPressed = padBack && !m_prevPadBack;
    // Stored ahead of the return for an empty menu, where a held B would otherwise go back again
    // on every step.
    m_prevPadBack = padBack;

    // Callables run from a copy: any of them may rebuild the rows it lives in.
    const auto runBack = [this] { Run(onBack); };
    if (items.empty()) {
        if (backPressed || padBackPressed) runBack();
        return;
    }
    const int32_t n = static_cast<int32_t>(items.size());
    // An owner that shrank the rows without resetting the selection.
    if (selectedIndex < 0 || selectedIndex >= n) selectedIndex = 0;
    const int32_t old = selectedIndex;
    // Adding n keeps the left side of % from going negative: from row 0 of 5, (0 - 1 + 5) % 5 = 4,
    // the last row.
    if (up && !m_prevUp) selectedIndex = (selectedIndex - 1 + n) % n;
    if (down && !m_prevDown) selectedIndex = (selectedIndex + 1) % n;
    m_prevUp = up;
    m_prevDown = down;

    float x = 0.0f, y = 0.0f;
    input.GetMousePosition(x, y);
    // Hover selects only after real movement, so a mouse resting on a row does not take the
    // selection back from the keys. The first position seen counts as no movement.
    const bool moved = m_pointerKnown && std::fabs(x - m_lastPointerX) + std::fabs(y - m_lastPointerY) > 1.0f;
    m_lastPointerX = x;
    m_lastPointerY = y;
    m_pointerKnown = true;
    // Takes off the offset before scaling: with an offset of 100 and a scale of 1.5, 700 becomes
    // 900.
    const auto rowAt = [&](float px, float py) { return HitRow((px - offsetX) * scaleX, (py - offsetY) * scaleY); };
    const int32_t hit = rowAt(x, y);
    if (moved && hit >= 0) selectedIndex = hit;
    if (selectedIndex != old) Run(onMove);

    // A click chooses the row it was pressed on, wherever the pointer went since.
    const bool pressed = pointer && !m_prevPointer;
    float pressX = x, pressY = y;
    if (pressed) input.GetMouseButtonPressPosition(platform::MouseButton::Left, pressX, pressY);
    // Looked up after onMove has run, so the index fits the rows as they are now.
    const int32_t pressedRow = pressed ? rowAt(pressX, pressY) : -1;
    const bool clicked = pressedRow >= 0;
    if (clicked) selectedIndex = pressedRow;

    const auto adjustTarget = [this](int32_t step) {
        // Checked on each call because onMove or an earlier adjust may have shortened the list.
        if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(items.size())) return false;
        std::function<void(int32_t)> adjust = items[static_cast<size_t>(selectedIndex)].adjust;
        if (!adjust) return false;
        adjust(step);
        return true;
    };
    const bool leftPressed = left && !m_prevLeft;
    const bool rightPressed = right && !m_prevRight;
    m_prevLeft = left;
    m_prevRight = right;
    if (leftPressed && adjustTarget(-1)) Run(onMove);
    if (rightPressed && adjustTarget(+1)) Run(onMove);

    const bool confirmPressed = confirm && !m_prevConfirm;
    // Both states are stored before the returns below; otherwise a held button would confirm again
    // in the next step.
    m_prevConfirm = confirm;
    m_prevPointer = pointer;
    if (confirmPressed || clicked) {
        Run(onSelect);
        // onSelect may have removed rows, so the index is tested before it is used.
        if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(items.size())) return;
        const Item& target = items[static_cast<size_t>(selectedIndex)];
        // Confirming a value row steps it up by one, as Right does, but without calling onMove.
        if (target.adjust) {
            (void)adjustTarget(+1);
        } else if (std::function<void()> action = target.action) {
            action();
        }
        // A confirm uses up the step, so a back press arriving with it is dropped.
        return;
    }
    if (backPressed || padBackPressed) runBack();
}

}  // namespace zorv::screens
