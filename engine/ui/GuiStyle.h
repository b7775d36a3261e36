/*
 * Keeps one theme as plain data: a colour array indexed by enum value, with the size metrics
 * beside it. Widgets read a colour as style[slot] and a metric as a plain field. The two theme
 * functions fill the colours and ScaleMetrics resizes the rest, so theme and scale can change
 * independently.
 */
#pragma once
// Colour slots and size metrics the widgets draw with; the Dark theme is the default.

#include <cstdint>

#include "ui/UIDrawContext.h"

namespace zorv::ui {

// Each enumerator is an index into Style::colors, so inserting one shifts those after it. Count
// stays last because it sizes the array.
enum class StyleColor : uint8_t {
    Background, WindowBg, TitleBg, ToolbarBg, MenuBarBg, StatusBarBg, Border, Text, TextDisabled, TextDim,
    Accent, AccentHovered, AccentDark, Button, ButtonHovered, ButtonActive, Header, HeaderHovered, HeaderActive,
    FrameBg, FrameBgHovered, FrameBgActive, CheckMark, ScrollbarBg, ScrollbarGrab, ScrollbarGrabHovered,
    SliderGrab, SliderGrabActive, Selection, Separator, PopupBg, ModalDim, MenuItemHovered, AxisX, AxisY, AxisZ,
    Spare36, DockTabActive, DockTabHovered, DockTabText, DockSplitter, DockSplitterActive, Spare42, TabSelected,
    TabHovered, TabBarBg, TabText, TableHeaderBg, Spare48, TableRowBgAlt, TableBorder, ProgressBg, ProgressFill,
    DropTarget, Spare54, Spare55, FocusRing, ToggleTrack, ToggleTrackOn, ToggleKnob, RadioRing, RadioDot, Spinner,
    Count
};

inline constexpr int kStyleColorCount = static_cast<int>(StyleColor::Count);
// Adding or removing a slot stops the build here until the number is updated too.
static_assert(kStyleColorCount == 63);

struct Style {
    Color colors[kStyleColorCount]{};
    float frameHeight = 26.0f;
    float menuBarHeight = 32.0f;
    float toolbarHeight = 44.0f;
    float statusBarHeight = 26.0f;
    float titleBarHeight = 30.0f;
    float sameLineSpacing = 5.0f;
    float itemSpacingY = 3.0f;
    float framePaddingX = 7.0f;
    float framePaddingY = 4.0f;
    float windowPaddingX = 8.0f;
    float windowPaddingY = 5.0f;
    float indentWidth = 14.0f;
    float scrollbarWidth = 10.0f;
    float frameRounding = 3.0f;
    float buttonRounding = 4.0f;
    float fontSize = 17.0f;
    float smallFontSize = 14.0f;
    float spareSize = 20.0f;
    float borderWidth = 1.0f;

    // The index is not checked: the slot must be below Count.
    Color& operator[](StyleColor slot) { return colors[static_cast<int>(slot)]; }
    const Color& operator[](StyleColor slot) const { return colors[static_cast<int>(slot)]; }
};

// Writes the Dark colours into every slot (metrics untouched).
void ApplyDarkColors(Style& style);
void ApplyLightColors(Style& style);
// Multiplies the 19 size metrics by f; colours stay.
void ScaleMetrics(Style& style, float f);

}  // namespace zorv::ui
