#pragma once
// The immediate-mode UI state every widget call reads and writes; one per application.
// A frame is NewFrame, widget calls, EndFrame; the draw list then goes to the renderer.

#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/Font.h"
#include "ui/GuiStyle.h"
#include "ui/TextEditHistory.h"
#include "ui/UIDrawContext.h"

namespace zorv::ui {

// Engine key codes the UI reads.
namespace GuiKey {
inline constexpr int Enter = 50;
inline constexpr int Escape = 51;
inline constexpr int Tab = 52;
inline constexpr int A = 1;
inline constexpr int C = 3;
inline constexpr int V = 22;
inline constexpr int X = 24;
inline constexpr int Z = 26;
inline constexpr int Backspace = 53;
inline constexpr int Delete = 54;
inline constexpr int Home = 56;
inline constexpr int End = 57;
inline constexpr int Up = 60;
inline constexpr int Down = 61;
inline constexpr int Left = 62;
inline constexpr int Right = 63;
}  // namespace GuiKey

struct GuiInput {
    float mouseX = 0.0f, mouseY = 0.0f;
    float mouseDeltaX = 0.0f, mouseDeltaY = 0.0f;
    float mouseWheel = 0.0f;
    uint8_t mouseDown[3]{};
    uint8_t mousePressed[3]{};
    uint8_t mouseReleased[3]{};
    uint8_t keyDown[256]{};
    uint8_t keyPressed[256]{};
    // The auto-repeats of each held key in this frame: a field repeats its editing keys by them.
    uint8_t keyRepeats[256]{};
    std::string text;
    uint8_t shift = 0, ctrl = 0, alt = 0;
    // When this frame's press or release of each button happened, in seconds
    // on the input's own clock (0 unknown: the frame's time stands in): a
    // double-click is judged from these, not from the frames that show them.
    double mouseEventTime[3]{};
    // Files dropped on the window this frame, at window pixels.
    struct Drop {
        std::string path;
        float x = 0.0f, y = 0.0f;
    };
    std::vector<Drop> drops;
};

struct TableColumnState {
    std::string name;
    uint32_t flags = 0;  // 1 fixed width, 2 no resize
    float width = 0.0f;
    float x = 0.0f;
};

struct TableState {
    uint32_t id = 0;
    int32_t columnCount = 0;
    int32_t currentColumn = -1;
    int32_t rowIndex = -1;
    uint32_t flags = 0;  // 1 borders, 2 alternate rows, 4 resizable, 0x10 stretch, 0x20 sortable
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float rowY = 0.0f;
    float rowHeight = 0.0f;
    uint8_t rowColorPending = 0;
    Color rowColor;
    std::vector<TableColumnState> columns;
    int32_t declared = 0;
};

struct TableSortSpec {
    int32_t column = 0;
    int32_t direction = 0;  // 0 none, 1 first click, 2 second click
};

struct TabBarState {
    uint32_t id = 0;
    uint32_t selected = 0;
    float cursorX = 0.0f;
    float rowY = 0.0f;
    float rowWidth = 0.0f;
    float contentTop = 0.0f;
    float contentHeight = 0.0f;
    uint8_t contentBegun = 0;
};

struct DragDropPayload {
    const char* type = nullptr;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// One popup being built this frame.
struct PopupEntry {
    uint32_t id = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    uint8_t menu = 0;
    float widthDemand = 0.0f;  // a menu's widest item so far
    uint8_t autoHeight = 0;
    // A menu without a measured size lays out unseen once; its commands from here are dropped.
    uint8_t measuring = 0;
    uint32_t firstCommand = 0;
    // A list cut to its rows at its end (a combo's): its background and clip start at firstCommand.
    uint8_t fitsHeight = 0;
    // Not drawn the frame before: its first text field takes the keyboard.
    uint8_t opening = 0;
    uint8_t typingTaken = 0;
    // A modal laid out at a guessed place, moved to its measured one at its end: its frame's
    // commands start at firstCommand, what it holds at contentCommand.
    uint8_t settling = 0;
    uint8_t closeBox = 0;
    uint32_t contentCommand = 0;
    uint32_t rectIndex = 0;  // its entry in popupRects
    std::string title;
};

struct WindowFrame {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float cursorX = 0.0f, cursorY = 0.0f;
    float lineHeight = 0.0f;
    float indent = 0.0f;
    float scrollY = 0.0f;
    float contentHeight = 0.0f;
    uint8_t sameLine = 0;
    float sameLineX = 0.0f, sameLineY = 0.0f;
    uint32_t id = 0;
    uint8_t scrolls = 0;  // a Begin window whose content scrolls (flag kWindowScrolls)
    // A child region whose lines scroll sideways: x is moved left by scrollX, viewX is the region's own left.
    uint8_t sideways = 0, sideBar = 0;
    float viewX = 0.0f, scrollX = 0.0f, contentWidth = 0.0f;
    uint8_t pans = 0;  // a Begin window whose content pans sideways (flag kWindowPans): lines never wrap
    float lineBottom = 0.0f;  // the lowest edge of the items on the current row
};

enum class Easing : uint8_t { Linear, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, CubicInOut, BackOut, BounceOut };
// t clamped to [0, 1]; selectors past BounceOut act as Linear.
float Ease(float t, Easing easing);

// How a field that opens for typing starts out as it takes the keyboard.
enum class TypingStart : uint8_t {
    KeepText,    // as it was, the caret at its end
    SelectAll,   // all of it selected, so typing replaces it (a rename box, a find bar)
    SelectStem,  // the name before its extension selected, so typing keeps ".txt" (a file's rename)
    Empty,       // emptied: a search that starts afresh (a palette)
};

struct Shortcut {
    std::string name;
    uint8_t key = 0;
    uint8_t modifiers = 0;  // bit 0 Ctrl, bit 1 Shift, bit 2 Alt
};

void HsvToRgb(float h, float s, float v, float& r, float& g, float& b);
void RgbToHsv(float r, float g, float b, float& h, float& s, float& v);

class Gui {
public:
    Gui();
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void Initialize(Font* font);
    void Shutdown();
    void NewFrame(const GuiInput& frameInput, float width, float height);
    // Themes and scale; each rebuilds the style from its defaults.
    // "Light" (exactly) or else "Dark".
    void SetTheme(std::string_view name);
    // The display's scale; kept within [0.5, 4].
    void SetDpiScale(float scale);
    // The user's scale; kept within [0.5, 2].
    void SetUiScale(float scale);
    void ApplyStyle();
    void EndFrame();
    std::string GetItemLabel(uint32_t id) const;
    std::string GetItemKind(uint32_t id) const;

    // Ids and layout.
    uint32_t GetId(std::string_view label);
    void PushId(int value);
    void PushId(std::string_view text);
    void PopId();
    static std::string_view VisibleLabel(std::string_view label);
    Rect NextItemRect(float defaultWidth, float height);
    void ItemSize(const Rect& rect);
    void SameLine(float offset = 0.0f, float spacing = -1.0f);
    void SameLineAt(float x);
    // SameLineAt(x), or just after the last item where that reaches past x: a column that never covers its row.
    void SameLineAtOrAfter(float x);
    void Spacing();
    void Dummy(Vec2 size);
    void Indent(float width = 0.0f);
    void Unindent(float width = 0.0f);
    void SetNextItemWidth(float width) { nextItemWidth = width; }
    Vec2 GetAvailableRegion() const;
    Vec2 GetCursorPos() const;
    Vec2 GetCursorScreenPos() const;
    float GetWindowWidth() const { return CurrentWindow().width; }
    float GetScrollY() const { return CurrentWindow().scrollY; }
    float GetScrollMaxY() const;
    float GetFrameHeightWithSpacing() const { return style.itemSpacingY + style.frameHeight; }

    // Interaction.
    bool ItemHoverable(uint32_t id, const Rect& rect);
    bool ItemPress(uint32_t id, const Rect& rect);
    bool IsMouseOverPopup(float x, float y) const;
    void RegisterItemKind(uint32_t id, std::string_view kind);
    bool IsItemHovered() const { return lastItemHovered != 0; }
    bool IsItemClicked(int button = 0) const { return button == 0 && lastItemClicked != 0; }
    bool IsItemDoubleClicked(int button = 0) const;
    // Two clicks closer than this are a double-click.
    static constexpr double kDoubleClickSeconds = 0.3;
    // A press on a drag source becomes a drag once the pointer has moved this far with the button held.
    static constexpr float kDragStartDistance = 4.0f;
    bool IsActiveId(uint32_t id) const { return id == activeId; }
    bool IsFocusedId(uint32_t id) const { return id == focusedId; }
    bool IsHoveredId(uint32_t id) const { return id == hoveredId; }
    // The last item takes the keyboard, and with it a field that opened for typing and waits to be drawn.
    void FocusLastItem();
    // The one way a field opens for typing, called by what opens it (a key, a click, a menu row) as it
    // handles that event: from that event on the keyboard is the field's, before it is first drawn.
    // The next field drawn that opens for typing takes it (one flagged kInputOpensForTyping, the first
    // field of a popup as it opens, or the item FocusLastItem names) and starts as `start` says. Until
    // then the input queue holds every later key and text back (TypingWaitsForField) and KeyboardTaken
    // keeps them from the level and the documents drawn before it. A field not drawn within
    // kTypingOpenFrames frames lets the keyboard go.
    void OpenForTyping(TypingStart start = TypingStart::KeepText);
    static constexpr int32_t kTypingOpenFrames = 4;
    bool TypingWaitsForField() const { return typingOpening != 0; }
    // Typing goes to an item of the UI (a field, or one opening for typing), not to the level or a document.
    bool KeyboardTaken() const { return editTargetId != 0 || typingOpening != 0; }
    void TakeKeyboardIfOpening(uint32_t id, int flags, char* buffer, int32_t& length);
    // Whether the items being laid out lie behind an open or opening modal (outside every modal).
    bool BehindModal() const;
    void BeginDisabled() { ++disabledDepth; }
    int EndDisabled();
    void DrawFocusRing(const Rect& rect);
    void PushStyleColor(uint32_t slot, const Color& color);
    void PopStyleColor(int count = 1);
    std::string TruncateWithEllipsis(std::string_view text, float maxWidth, float size) const;

    // Text layout and item queries.
    void TextWrapped(std::string_view text);
    void TextAligned(std::string_view text, int alignment);
    Vec2 CalcTextSize(std::string_view text, float size = 0.0f) const;
    void PushFontSize(float size);
    void PopFontSize();
    void PushItemWidth(float width);
    void PopItemWidth();
    bool IsItemActive() const { return lastItemId != 0 && lastItemId == activeId; }
    bool IsItemDeactivated() const {
        return lastItemId != 0 && lastItemId == previousActiveId && lastItemId != activeId;
    }
    bool IsItemFocused() const { return lastItemId != 0 && lastItemId == focusedId; }
    bool IsRectVisible(Vec2 size) const;
    bool IsRectVisible(Vec2 min, Vec2 max) const;
    Vec2 GetWindowPos() const { return {CurrentWindow().x, CurrentWindow().y}; }
    Vec2 GetWindowSize() const { return {CurrentWindow().width, CurrentWindow().height}; }
    void SetCursorY(float y);

    // Basic items.
    bool Button(std::string_view label);
    bool SizedButton(std::string_view label, Vec2 size);
    bool Checkbox(std::string_view label, bool* value);
    bool Selectable(std::string_view label, bool selected, int flags = 0, Vec2 size = {});
    void Text(std::string_view text);
    void TextColored(Color color, std::string_view text);
    void TextDisabled(std::string_view text);
    void Separator();
    void ProgressBar(float fraction, Vec2 size, std::string_view overlay);
    void PlotLines(std::string_view label, const float* values, int count, int offset, std::string_view overlay,
                   float scaleMin, float scaleMax, Vec2 size);
    void Image(uint64_t texture, Vec2 size, const Color& tint);
    bool ImageButton(std::string_view label, uint64_t texture, Vec2 size, const Color& tint);

    // Windows, child regions and tooltips. Window flags: 1 no title bar, 2 no
    // border, 4 no background, 8 no top padding, kWindowScrolls: the content
    // scrolls with the wheel (the wheel goes to the innermost region that can scroll),
    // kWindowKeepsWordsWhole: the window is sized to its words (a header strip, a
    // status bar), so the text clash check counts any it cuts, kWindowPans: the content
    // pans sideways under the window (a node graph's canvas), so words its edges cut are only out of view.
    static constexpr int kWindowScrolls = 16;
    static constexpr int kWindowKeepsWordsWhole = 32;
    static constexpr int kWindowPans = 64;
    bool Begin(std::string_view title, const Rect& rect, int flags = 0);
    void End();
    // sideways: lines wider than the region scroll sideways under it, with a bar along its
    // bottom, so a long line is reachable rather than cut.
    bool BeginChild(std::string_view idText, Vec2 size, bool border = false, bool sideways = false);
    void EndChild();
    void SetScrollHereY(float ratio);
    void SetScrollY(float y);
    void SetTooltip(std::string_view text);
    // Drops per-id state of widgets that did not run this frame.
    void CollectUnusedState();
    // The smoothed scroll offset of region `id` this frame.
    float StepScroll(uint32_t id);
    // Turns this frame's wheel into a scroll target for region `id` under the mouse.
    void TakeWheel(uint32_t id, float scroll, float x, float y, float width, float height);

    // ---- Popups and menus ----
    void OpenPopup(std::string_view label);
    void CloseCurrentPopup();
    // flags: 1 = sized to its items as a menu is (else 200 x 300 or the size asked for).
    bool BeginPopup(std::string_view label, int flags = 0);
    // flags: 1 = sized to its items as a menu is (else a fixed 150 x 200).
    bool BeginPopupContextItem(std::string_view label = {}, int flags = 0);
    bool BeginPopupContextWindow(std::string_view label);
    // flags: 1 = the height follows the content (no resize grip).
    bool BeginPopupModal(std::string_view title, bool* open = nullptr, int flags = 0);
    void EndPopup();
    void SetNextPopupSize(Vec2 size) { nextPopupSize = size; }
    bool IsPopupOpen(std::string_view label);
    bool BeginMenuBar();
    void EndMenuBar() { menuBarActive = 0; }
    bool BeginMenu(std::string_view label);
    void EndMenu();
    bool MenuItem(std::string_view label, std::string_view shortcut = {}, bool checked = false, bool enabled = true);
    void RaiseMenuWidth(float width);

    // ---- Text and number fields ----
    // flags: 1 Enter returns true and drops the focus, 2 read-only, 8 no undo history,
    // 16 opens for typing: takes the keyboard in the frame it appears (a rename box), and the keyboard
    // of an OpenForTyping that waits for it. The first text field of a popup does both as the popup
    // opens, without a flag.
    static constexpr int kInputOpensForTyping = 16;
    bool InputText(std::string_view label, char* buffer, uint32_t capacity, int flags = 0);
    bool InputTextWithHint(std::string_view label, std::string_view hint, char* buffer, uint32_t capacity, int flags = 0);
    bool InputTextMultiline(std::string_view label, char* buffer, uint32_t capacity, Vec2 size = {});
    bool InputFloat(std::string_view label, float* value, float step = 0.0f, float fastStep = 0.0f);
    bool InputInt(std::string_view label, int32_t* value, int32_t step = 1, int32_t fastStep = 100);
    // The system clipboard by default; empty when it holds no text.
    std::string GetClipboardText() const;
    int SetClipboardText(const std::string& text) const;

    // ---- Drag fields, sliders and combo boxes ----
    // min == max: unbounded.
    bool DragScalar(uint32_t id, const Rect& rect, double* value, double speed, double min, double max);
    bool DragFloatField(uint32_t id, const Rect& rect, float* value, float speed, float min, float max);
    bool DragFloat(std::string_view label, float* value, float speed = 1.0f, float min = 0.0f, float max = 0.0f);
    bool DragInt(std::string_view label, int32_t* value, float speed = 1.0f, int32_t min = 0, int32_t max = 0);
    bool DragFloat2(std::string_view label, float* v, float speed = 1.0f, float min = 0.0f, float max = 0.0f);
    bool DragFloat3(std::string_view label, float* v, float speed = 1.0f, float min = 0.0f, float max = 0.0f);
    bool DragFloat4(std::string_view label, float* v, float speed = 1.0f, float min = 0.0f, float max = 0.0f);
    bool SliderFloat(std::string_view label, float* value, float min, float max);
    bool SliderInt(std::string_view label, int32_t* value, int32_t min, int32_t max);
    // flags: 1 = a search field as the list's first row.
    bool BeginCombo(std::string_view label, std::string_view preview, int flags = 0);
    void EndCombo() { EndPopup(); }
    bool Combo(std::string_view label, int32_t* current, const char* const* items, int32_t count);

    // ---- Tables, tab bars, tree nodes, drag and drop ----
    bool BeginTable(std::string_view idText, int32_t columns, uint32_t flags = 0, Vec2 size = {});
    void TableColumn(std::string_view name, uint32_t flags = 0, float width = 0.0f);
    void TableHeaderRow();
    void TableNextRow();
    bool TableNextCell();
    void TableSetRowBgColor(const Color& color);
    const TableSortSpec* TableGetSortSpecs() const;
    void EndTable();
    bool BeginTabBar(std::string_view idText);
    // flags: 1 select now, 2 a close button without a bool.
    bool BeginTabItem(std::string_view label, bool* open = nullptr, int flags = 0);
    void EndTabItem();
    void EndTabBar();
    // flags: 1 open by default, 2 leaf, 4 selected, 8 no indent, 0x10 framed.
    bool TreeNode(std::string_view label, int flags = 0);
    bool CollapsingHeader(std::string_view label, int flags = 0) { return TreeNode(label, flags | 0x18); }
    void TreePop() { Unindent(0.0f); }
    void SetNextItemOpen(bool open) { nextOpenRequest = open ? 1 : 0; }
    bool BeginDragDropSource();
    void SetDragDropPayload(std::string_view type, const void* data, uint32_t size);
    void EndDragDropSource() {}
    bool BeginDragDropTarget();
    const DragDropPayload* AcceptDragDropPayload(std::string_view type);
    void EndDragDropTarget() {}

    // ---- Shortcuts ----
    // false when the key and modifiers already belong to an entry.
    bool RegisterShortcut(std::string_view name, uint8_t key, uint8_t modifiers);
    bool IsShortcutPressed(std::string_view name) const;
    std::string GetShortcutText(std::string_view name) const;

    // ---- Choice widgets ----
    bool RadioButton(std::string_view label, bool selected);
    bool ToggleSwitch(std::string_view label, bool* value);
    bool ColorButton(std::string_view idLabel, const Color& color, Vec2 size = {});
    bool BeginListBox(std::string_view label, Vec2 size = {});
    void EndListBox() { EndChild(); }
    bool ListBox(std::string_view label, int32_t* current, const char* const* items, int32_t count,
                 int32_t heightInItems = 0);
    float AnimateToggle(uint32_t id, bool target, float rate);

    // ---- Layout helpers ----
    // Returns true in every frame it is dragged; the caller places both panes.
    bool Splitter(bool vertical, float thickness, float* size1, float* size2, float minSize1, float minSize2);
    void SeparatorText(std::string_view label);
    void Bullet();
    void BulletText(std::string_view text);
    void BeginGroup();
    void EndGroup();
    void BeginHoverBox();
    void EndHoverBox();
    void Spinner(std::string_view label, float radius);

    // ---- Icons ----
    // icon: an IconId; 0 and ids above 59 draw nothing.
    void DrawIcon(uint8_t icon, Vec2 position, float size, const Color& color);
    void Icon(uint8_t icon, float size, const Color& color);
    bool IconButton(std::string_view label, uint8_t icon, float size, bool toggled = false);

    // ---- Colour editors ----
    bool ColorEdit4(std::string_view label, float* color);
    bool ColorEdit3(std::string_view label, float* color);

    WindowFrame& CurrentWindow() { return windowStack.back(); }
    const WindowFrame& CurrentWindow() const { return windowStack.back(); }
    Color StyleColorOf(StyleColor slot) const { return style[slot]; }

    GuiInput input;
    UIDrawContext drawList;
    Style style;
    Font* font = nullptr;
    float displayWidth = 0.0f, displayHeight = 0.0f;
    uint32_t hoveredId = 0;
    uint32_t activeId = 0;
    uint32_t previousActiveId = 0;
    uint32_t focusedId = 0;
    uint32_t editTargetId = 0;
    uint32_t lastItemId = 0;
    Rect lastItemRect;
    uint8_t lastItemHovered = 0;
    uint8_t lastItemClicked = 0;
    uint32_t lastClickId = 0;
    double lastClickTime = -1.0;
    uint32_t previousClickId = 0;
    double previousClickTime = -1.0;
    // The focus and edit target as the frame began, and whether their items
    // were submitted in it: a focus whose item stopped being drawn is dropped.
    uint32_t focusAtFrameStart = 0;
    uint32_t editTargetAtFrameStart = 0;
    // The item Tab moved the focus to (0: none), until a number field there opened its text.
    uint32_t tabFocusedId = 0;
    // The item this frame's press landed on (0: none, or empty space): a focus it missed ends.
    uint32_t pressTakenBy = 0;
    uint8_t focusSubmitted = 0;
    uint8_t editTargetSubmitted = 0;
    float time = 0.0f;
    int32_t frameCount = 0;
    int32_t disabledDepth = 0;
    float nextItemWidth = 0.0f;
    std::vector<WindowFrame> windowStack;
    std::vector<uint32_t> idStack;
    std::vector<std::pair<uint8_t, Color>> colorStack;
    std::unordered_map<uint32_t, std::string> itemLabels;
    std::unordered_map<uint32_t, std::string> itemKinds;
    std::unordered_set<uint32_t> seenIds;
    // Text fields drawn this frame and the one before: a field that opens for typing takes the keyboard as it appears.
    std::unordered_set<uint32_t> textFieldsDrawn, textFieldsDrawnBefore;
    // A field opened for typing that has yet to be drawn: how it starts, and the frame it was opened in.
    uint8_t typingOpening = 0;
    // Every modal the UI has begun, open or not: what is drawn outside one that is open (or opening)
    // lies behind it and takes no keyboard.
    std::unordered_set<uint32_t> modalIds;
    // The field outside every modal that took the typing this frame, until a modal first seen opens over it.
    uint32_t typingTakenBehind = 0;
    TypingStart typingStart = TypingStart::KeepText;
    int32_t typingOpenedFrame = 0;
    // The text field drawn last this frame, for FocusLastItem to start it as it was opened.
    uint32_t lastTextFieldId = 0;
    char* lastTextFieldBuffer = nullptr;
    std::vector<uint32_t> focusableIds;
    uint8_t tabNext = 0, tabPrevious = 0;
    std::vector<std::pair<uint32_t, uint32_t>> overlayRanges;
    uint8_t tooltipRequested = 0;
    std::string tooltipText;
    std::string themeName = "Dark";
    float dpiScale = 1.0f, uiScale = 1.0f;
    // Rectangles of popups drawn so far this frame, and how many popups are being built now.
    std::vector<Rect> popupRects;
    // Last frame's rectangles of the popups still open: items drawn before their popup this frame lie under them.
    std::vector<Rect> openPopupRects;
    int popupDepth = 0;
    uint8_t hoverBoxOpen = 0;
    std::unordered_map<uint32_t, float> childScroll;
    std::unordered_map<uint32_t, float> scrollTargets;
    // Last frame's scroll range of each scrolling region: one that cannot scroll leaves the wheel to its window.
    std::unordered_map<uint32_t, float> scrollRanges;
    // The wheel of this frame went to a region under the mouse: the windows around it keep still.
    uint8_t wheelTaken = 0;
    uint32_t scrollbarDragId = 0;
    float scrollbarGrabOffset = 0.0f;
    // Sideways scroll of the regions that scroll so, and the one whose bottom bar is dragged.
    std::unordered_map<uint32_t, float> childScrollX;
    // Last frame's sideways range of each: a region with one keeps its bottom for the bar.
    std::unordered_map<uint32_t, float> sideRanges;
    uint32_t sideBarDragId = 0;
    float sideBarGrabOffset = 0.0f;
    float fontSizeOverride = 0.0f;
    std::vector<float> fontSizeStack;
    std::vector<float> itemWidthStack;
    // Popups: open across frames; pending ones open at the next frame start.
    std::unordered_set<uint32_t> openPopups;
    std::unordered_set<uint32_t> pendingPopups;
    std::unordered_map<uint32_t, Rect> popupState;  // width or height below 1: the default
    std::vector<PopupEntry> popupStack;
    std::unordered_map<uint32_t, Rect> popupRectMap;
    std::vector<std::pair<uint32_t, uint8_t>> drawnPopups;  // (id, menu) in drawing order
    // The popups drawn last frame: a modal not among them is opening now and is measured as it is laid out.
    std::unordered_set<uint32_t> popupsDrawnBefore;
    std::vector<uint32_t> closeRequests;
    Vec2 nextPopupSize;
    std::unordered_map<uint32_t, float> modalHeights;
    uint32_t modalDragId = 0;
    uint8_t modalDragging = 0, modalResizing = 0;
    float modalDragX = 0.0f, modalDragY = 0.0f;  // grab offset while moving, last mouse while resizing
    uint8_t menuBarActive = 0;
    float menuBarCursor = 0.0f;
    uint32_t openBarMenu = 0;
    std::unordered_map<uint32_t, uint32_t> menuChain;  // parent popup -> its open submenu
    std::unordered_map<uint32_t, Vec2> menuSizes;
    uint32_t popupRangeStart = 0;
    // Text editing of the edit target field.
    int32_t caret = 0;
    int32_t selectionStart = -1, selectionEnd = -1;
    float textScroll = 0.0f;  // the focused field's horizontal scroll of the last frame
    std::unordered_map<uint32_t, TextEditHistory> textHistories;
    std::string numericEditBuffer;
    std::string numericEditOpened;
    uint32_t numericEditOwner = 0;
    // Replaceable for hosts without a system clipboard.
    std::function<std::string()> clipboardGet;
    std::function<bool(const std::string&)> clipboardSet;
    std::vector<Shortcut> shortcuts;
    std::vector<Vec2> groupStack;
    std::unordered_map<uint32_t, float> animatedValues;
    // Tables, tab bars, trees and drag and drop.
    std::vector<TableState> tableStack;
    std::unordered_map<uint32_t, TableSortSpec> sortStates;
    std::unordered_map<uint32_t, std::vector<float>> resizedColumns;  // widths a header drag left, per table
    uint32_t columnResizeId = 0;
    float columnResizeX = 0.0f;
    uint8_t cellOverride = 0;
    Rect cellRect;
    std::vector<TabBarState> tabBarStack;
    std::unordered_map<uint32_t, uint32_t> selectedTabs;
    std::unordered_map<uint32_t, uint8_t> treeOpen;
    int32_t nextOpenRequest = -1;
    uint8_t dragActive = 0;
    uint32_t dragSourceId = 0;
    float dragPressX = 0.0f, dragPressY = 0.0f;  // where the drag source was pressed
    std::string payloadType;
    std::vector<uint8_t> payloadBytes;
    DragDropPayload payload;
    uint32_t dropTargetId = 0;
    // Drag fields and combos.
    uint8_t intDragMode = 0, intSliderMode = 0;
    uint32_t dragEditId = 0;
    uint8_t dragEditActive = 0;
    std::string dragEditBuffer;
    // The number as the editor opened on it: Enter on it unchanged changes nothing (no rounding to what is shown).
    std::string dragEditOpened;
    int32_t comboHighlight = -1;
    std::unordered_map<uint32_t, std::string> comboFilters;
    // The one colour picker.
    uint32_t pickerId = 0;
    float pickerHue = 0.0f, pickerSat = 0.0f, pickerVal = 0.0f, pickerAlpha = 1.0f;
    uint8_t pickerDragHue = 0, pickerDragSV = 0, pickerDragAlpha = 0;

private:
    float TextSize() const { return fontSizeOverride > 0.0f ? fontSizeOverride : style.fontSize; }
    Color Dimmed(Color c) const {
        if (disabledDepth > 0) c.a *= 0.5f;
        return c;
    }
    bool Clicked(uint32_t id, bool hovered) const { return hovered && input.mouseReleased[0] && activeId == id; }
    void NoteClick(uint32_t id);
    // When the left button's change of this frame happened.
    double LeftButtonEventTime() const { return input.mouseEventTime[0] > 0.0 ? input.mouseEventTime[0] : time; }
    void EmitTextItem(std::string_view text, const Color& color);
    // Lines of `text` no wider than `wrap`, broken at spaces and after path separators (inside a word
    // only where one word is wider), each drawn as the next item; the lines after the first are marked as going on from it.
    void EmitWrappedLines(std::string_view text, float size, const Color& color, float wrap);
    struct WrappedLine {
        std::string text;
        uint8_t joins = 0;  // TextCmd::joins of this line
    };
    std::vector<WrappedLine> WrapLines(std::string_view text, float size, float wrap) const;
    // Marks the text drawn last as a line going on from the one before it.
    void MarkLastTextJoins(uint8_t joins);
    // An item `own` wide that would pass the window's right edge after the item before it starts the
    // next line instead, below everything on this one.
    void BreakLineBefore(float own);
    // Where the next line starts: below every item of the current row.
    float NextLineY() const;
    // Whether the window lays its lines out to its width: not a panning canvas nor a sideways-scrolling region.
    bool FitsLinesToWidth() const;
    void DrawSideBar(const WindowFrame& region, bool upright);
    // Text that would leave `room` (a narrow column, a field's label share) on the right ends in an ellipsis; other edges clip it.
    void DrawTextWithin(std::string text, Vec2 at, float size, const Color& color, const Rect& room);
    void OpenPopupFrame(uint32_t id, const Rect& r, float cursorX, float cursorY, uint8_t menu, uint8_t autoHeight);
    void ClampPopup(Rect& r) const;
    void CloseMenuChain(uint32_t parent);
    void MeasureUnseen(uint32_t firstCommand);
    // Whether the items being laid out belong to a popup not yet where it is shown (measured unseen, or a
    // modal still to be moved to its place): nothing there takes the mouse.
    bool InUnplacedPopup() const;
    // The modal's frame (dim, box, title, close box, resize grip) and its content clip; whether the close box is hovered.
    bool DrawModalFrame(const Rect& r, std::string_view title, bool closeBox, bool grip, bool live);
    void SettleModal(const PopupEntry& entry, const Rect& placed);
    void CloseAllMenus();
    void CloseEveryPopup();
    // Frame end: click outside, close requests, Escape.
    void ApplyPopupClosing(bool escapeForPopups);
    void LayoutTableColumns(TableState& t);
    void EndFrameDragDrop();
    // Focus and edit target to the text field `id`, started as the field that opened for typing asked.
    void GiveTypingTo(uint32_t id, char* buffer, int32_t& length, TypingStart start);
    bool DragRow(std::string_view label, float* v, int n, float speed, float min, float max);
    void RowLabel(const Rect& row, std::string_view label, bool dimmed);
};

}  // namespace zorv::ui
