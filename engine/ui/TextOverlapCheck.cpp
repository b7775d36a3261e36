#include "ui/TextOverlapCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zorv::ui {

namespace {

// Less than this in either direction is an antialiased fringe, not a clash.
constexpr float kClashSlack = 1.0f;

struct TextClashRun {
    std::string text;
    Rect ink;
    Rect visible;
    Rect owner;
    int64_t scope = -1;  // the command index of the outermost clip, -1 for none
    uint8_t clipped = 0;
};

// A clip as it stands with those around it; each side notes whether the clip that
// set it lets its content scroll sideways under it.
struct TextClashClip {
    Rect rect;
    uint8_t keepsWhole = 0;
    uint8_t leftScrolls = 0, rightScrolls = 0;
};

Rect TextClashIntersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool TextClashPokesOut(const Rect& inner, const Rect& outer) {
    return inner.x < outer.x - kClashSlack || inner.y < outer.y - kClashSlack ||
           inner.x + inner.w > outer.x + outer.w + kClashSlack || inner.y + inner.h > outer.y + outer.h + kClashSlack;
}

// The inked rectangle of each line of `t`, laid out as the overlay builder lays it out.
void TextClashLines(const TextCmd& t, const Font& font, std::vector<std::pair<std::string, Rect>>& out) {
    const float scale = t.size / font.pixelSize;
    float penY = t.position.y + scale * font.ascent;
    size_t lineBegin = 0;
    while (lineBegin <= t.text.size()) {
        size_t lineEnd = t.text.find('\n', lineBegin);
        if (lineEnd == std::string::npos) lineEnd = t.text.size();
        const std::string_view line(t.text.data() + lineBegin, lineEnd - lineBegin);
        float penX = t.position.x;
        if (t.centred) penX -= 0.5f * font.MeasureText(line, t.size).x;
        const float lineX = penX;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool missing = false;
        for (size_t i = 0; i < line.size();) {
            const uint32_t c = Font::DecodeUtf8(line, i);
            missing = missing || (c >= 32 && !font.HasGlyph(c));
            const Glyph& g = font.GlyphFor(c);
            if (g.width > 0.0f && g.height > 0.0f) {
                const float gx = penX + scale * g.xOffset, gy = penY + scale * g.yOffset;
                x0 = std::min(x0, gx), y0 = std::min(y0, gy);
                x1 = std::max(x1, gx + scale * g.width), y1 = std::max(y1, gy + scale * g.height);
            }
            penX += scale * g.advance;
        }
        // A line of blanks alone still takes its place on screen, where a person sees nothing.
        if (!(x1 > x0) && missing && penX > lineX)
            x0 = lineX, x1 = penX, y0 = penY - scale * font.ascent, y1 = y0 + scale * font.lineHeight;
        if (x1 > x0) out.emplace_back(std::string(line), Rect{x0, y0, x1 - x0, y1 - y0});
        penY += scale * font.lineHeight;
        lineBegin = lineEnd + 1;
    }
}

}  // namespace

std::vector<TextClashFinding> FindTextClashes(const UIDrawContext& list, const Font& font, Rect display) {
    std::vector<TextClashFinding> findings;
    if (!font.loaded || font.pixelSize <= 0.0f) return findings;
    std::vector<TextClashRun> runs;
    std::vector<TextClashClip> clips{{display}};
    std::vector<int64_t> clipStarts;
    std::vector<std::pair<std::string, Rect>> lines;
    for (size_t index = 0; index < list.commands.size(); ++index) {
        const DrawCommand& command = list.commands[index];
        if (command.Kind() == DrawCommandKind::PushClip) {
            const PushClipCmd& c = command.As<PushClipCmd>();
            const TextClashClip& outer = clips.back();
            TextClashClip clip{c.rect, c.keepsWhole, c.scrolls, c.scrolls};
            if (!c.replace) {
                clip.rect = TextClashIntersect(c.rect, outer.rect);
                // The tighter edge cuts; where both meet, the inner clip's content is what runs on under it.
                if (c.rect.x < outer.rect.x) clip.leftScrolls = outer.leftScrolls;
                if (c.rect.x + c.rect.w > outer.rect.x + outer.rect.w) clip.rightScrolls = outer.rightScrolls;
            }
            clips.push_back(clip);
            clipStarts.push_back(static_cast<int64_t>(index));
            continue;
        }
        if (command.Kind() == DrawCommandKind::PopClip) {
            if (clips.size() > 1) clips.pop_back();
            if (!clipStarts.empty()) clipStarts.pop_back();
            continue;
        }
        if (command.Kind() != DrawCommandKind::Text) continue;
        const TextCmd& t = command.As<TextCmd>();
        if (t.color.a < 0.05f || t.size <= 0.0f) continue;
        lines.clear();
        TextClashLines(t, font, lines);
        for (auto& [text, ink] : lines) {
            TextClashRun run;
            run.text = std::move(text);
            run.ink = ink;
            const TextClashClip& around = clips.back();
            const Rect clip = TextClashIntersect(around.rect, display);
            run.visible = TextClashIntersect(ink, clip);
            run.owner = t.owner;
            run.scope = clipStarts.empty() ? -1 : clipStarts.front();
            run.clipped = clipStarts.empty() ? 0 : 1;
            if (run.visible.w <= kClashSlack || run.visible.h <= kClashSlack) continue;
            if (t.size < kMinReadableTextSize) {
                char size[16];
                std::snprintf(size, sizeof(size), "%.0f px", t.size);
                findings.push_back({TextClash::TooSmall, run.text, size, ink, {}});
            }
            for (size_t i = 0; i < run.text.size();) {
                const uint32_t c = Font::DecodeUtf8(run.text, i);
                if (c < 32 || font.HasGlyph(c)) continue;
                char code[16];
                std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(c));
                findings.push_back({TextClash::MissingGlyph, run.text, code, ink, {}});
                break;
            }
            if (!run.clipped && TextClashPokesOut(ink, display)) {
                findings.push_back({TextClash::PastDisplay, run.text, {}, ink, display});
            } else if (run.owner.w > 0.0f && run.owner.h > 0.0f && TextClashPokesOut(run.visible, run.owner)) {
                findings.push_back({TextClash::OutsideWidget, run.text, {}, run.visible, run.owner});
            } else if (around.keepsWhole && TextClashPokesOut(ink, clip)) {
                findings.push_back({TextClash::CutShort, run.text, {}, ink, clip});
            } else {
                // A side the display cuts is the display's, which never scrolls.
                const bool leftScrolls = around.leftScrolls && display.x <= around.rect.x;
                const bool rightScrolls = around.rightScrolls && display.x + display.w >= around.rect.x + around.rect.w;
                const bool cutLeft = ink.x < clip.x - kClashSlack && !leftScrolls;
                const bool cutRight = ink.x + ink.w > clip.x + clip.w + kClashSlack && !rightScrolls;
                if (cutLeft || cutRight) findings.push_back({TextClash::CutShort, run.text, {}, ink, clip});
            }
            for (const TextClashRun& earlier : runs) {
                if (earlier.scope != run.scope) continue;
                const Rect both = TextClashIntersect(earlier.visible, run.visible);
                if (both.w <= kClashSlack || both.h <= kClashSlack) continue;
                // The same words a pixel or two apart are a drop shadow.
                if (earlier.text == run.text && std::fabs(earlier.ink.x - run.ink.x) < 3.0f &&
                    std::fabs(earlier.ink.y - run.ink.y) < 3.0f)
                    continue;
                findings.push_back({TextClash::OverOtherText, run.text, earlier.text, run.visible, earlier.visible});
            }
            runs.push_back(std::move(run));
        }
    }
    return findings;
}

std::string DescribeTextClash(const TextClashFinding& f) {
    char where[96];
    std::snprintf(where, sizeof(where), " at %.0f,%.0f %.0fx%.0f", f.rect.x, f.rect.y, f.rect.w, f.rect.h);
    switch (f.kind) {
        case TextClash::OverOtherText:
            return "\"" + f.text + "\" over \"" + f.other + "\"" + where;
        case TextClash::OutsideWidget: {
            char widget[96];
            std::snprintf(widget, sizeof(widget), " (widget %.0f,%.0f %.0fx%.0f)", f.against.x, f.against.y,
                          f.against.w, f.against.h);
            return "\"" + f.text + "\" outside its widget" + where + widget;
        }
        case TextClash::PastDisplay:
            return "\"" + f.text + "\" past the display" + where;
        case TextClash::CutShort: {
            char cut[96];
            std::snprintf(cut, sizeof(cut), " (drawn into %.0f,%.0f %.0fx%.0f)", f.against.x, f.against.y, f.against.w,
                          f.against.h);
            return "\"" + f.text + "\" cut short" + where + cut;
        }
        case TextClash::TooSmall:
            return "\"" + f.text + "\" too small to read (" + f.other + ")" + where;
        case TextClash::MissingGlyph:
            return "\"" + f.text + "\" draws " + f.other + " as a blank" + where;
    }
    return {};
}

}  // namespace zorv::ui
