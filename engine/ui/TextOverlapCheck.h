#pragma once
// Finds text a frame draws over other text, outside the widget that drew it, or
// past the display's edge: what a person sees as clashing or cut-off words.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/UIDrawContext.h"

namespace zorv::ui {

enum class TextClash : uint8_t {
    OverOtherText = 0,
    OutsideWidget = 1,
    PastDisplay = 2,
    CutShort = 3,
    MissingGlyph = 4,  // a character the font has no glyph for, drawn as a blank
    TooSmall = 5,      // drawn below kMinReadableTextSize: thin strokes drop out and letters go missing
};

// Below this pixel height the glyphs, scaled down from the baked size, lose their thin strokes.
inline constexpr float kMinReadableTextSize = 12.0f;

struct TextClashFinding {
    TextClash kind = TextClash::OverOtherText;
    std::string text;   // the later run
    std::string other;  // the earlier run (OverOtherText), the missing character as U+XXXX (MissingGlyph), else empty
    Rect rect;          // the run's inked rectangle as seen
    Rect against;       // the other run, the widget, the clip, or the display
};

// Each text line's inked rectangle, narrowed by the clips around it, against every
// earlier line drawn under the same outermost clip (a window or a popup: windows over
// windows hide what they cover), the rectangle of the widget that drew it (a clip
// inside that widget keeps the text in) and the display. A line a clip cuts on its
// left or right is a label cut short, unless that edge is a clip's whose content
// scrolls sideways (PushClipCmd::scrolls: a field's text, a canvas that pans); one
// cut at the top or bottom is a row scrolled out of view, unless its clip is laid
// out to hold its words whole (PushClipCmd::keepsWhole), where any cut is a fault.
// A visible line holding a character the font cannot draw, or drawn too small to read, is reported too.
std::vector<TextClashFinding> FindTextClashes(const UIDrawContext& list, const Font& font, Rect display);

// One line: `"Type" over "Name"`, `"Save" outside its widget`, `"ready" past the display`,
// `"Save As..." cut short`, `"Zäöü" draws U+00E4 as a blank`, `"Metallic" too small to read (10 px)`.
std::string DescribeTextClash(const TextClashFinding& finding);

}  // namespace zorv::ui
