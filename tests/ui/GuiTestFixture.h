#pragma once
// Drives Gui frames with scripted input against the built-in font.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "core/Log.h"
#include "tests/core/CapturedLog.h"

#include "ui/Gui.h"
#include "ui/UIFontChoice.h"

namespace zorv::ui::test {

inline Font& TestFont() {
    static Font font = [] {
        Font f;
        f.LoadFromMemory(GetBuiltinFontData(), GetBuiltinFontSize(), 64.0f, 1024);
        return f;
    }();
    return font;
}

// `shown` reads `label`, whole or as its start and an ellipsis: a label given less room than it needs.
inline bool ShowsLabel(std::string_view shown, std::string_view label) {
    constexpr std::string_view kEllipsis = "\u2026";
    if (shown == label) return true;
    return shown.size() > kEllipsis.size() && shown.ends_with(kEllipsis) &&
           label.starts_with(shown.substr(0, shown.size() - kEllipsis.size()));
}

// The log lines written while it lives; the logger writes inside a folder of the test's own.
using LogLines = zorv::test::CapturedLog;

class GuiFrames : public ::testing::Test {
protected:
    Gui gui;
    GuiInput next;
    float width = 800.0f, height = 600.0f;
    mutable std::vector<TextCmd> joined;
    mutable int32_t joinedFrame = -1;
    mutable size_t joinedLines = 0;

    void SetUp() override { gui.font = &TestFont(); }

    // Runs one frame with the pending input; edge flags last one frame only.
    void Frame(const std::function<void()>& widgets) {
        gui.NewFrame(next, width, height);
        widgets();
        gui.EndFrame();
        std::fill(std::begin(next.mousePressed), std::end(next.mousePressed), 0);
        std::fill(std::begin(next.mouseReleased), std::end(next.mouseReleased), 0);
        std::fill(std::begin(next.keyPressed), std::end(next.keyPressed), 0);
        next.text.clear();
    }
    void MoveMouse(float x, float y) {
        next.mouseX = x;
        next.mouseY = y;
    }
    void Press() {
        next.mouseDown[0] = 1;
        next.mousePressed[0] = 1;
    }
    void Release() {
        next.mouseDown[0] = 0;
        next.mouseReleased[0] = 1;
    }
    void Key(int code, bool shift = false) {
        next.keyPressed[code] = 1;
        next.shift = shift;
    }
    // The texts of the last frame as drawn, a wrapped text's lines each on its own.
    std::vector<const TextCmd*> DrawnLines() const {
        std::vector<const TextCmd*> out;
        for (auto& c : gui.drawList.commands)
            if (c.Kind() == DrawCommandKind::Text) out.push_back(&c.As<TextCmd>());
        return out;
    }
    // The texts of the last frame as a person reads them: a wrapped text's lines joined into one at its
    // first line's place. Made again only for a new frame, so what it returned stays valid until then.
    std::vector<const TextCmd*> Texts() const {
        const std::vector<const TextCmd*> lines = DrawnLines();
        if (gui.frameCount != joinedFrame || lines.size() != joinedLines) {
            joined.clear();
            for (const TextCmd* t : lines) {
                if (t->joins != 0 && !joined.empty())
                    joined.back().text += JoinsAfter(*t) + t->text;
                else
                    joined.push_back(*t);
            }
            joinedFrame = gui.frameCount;
            joinedLines = lines.size();
        }
        std::vector<const TextCmd*> out;
        for (const TextCmd& t : joined) out.push_back(&t);
        return out;
    }
    // The first text drawn reading exactly so, else the first drawn as its start and an ellipsis
    // (a label given less room than it needs), or null.
    const TextCmd* FindText(std::string_view text) const {
        for (const TextCmd* t : Texts())
            if (t->text == text) return t;
        for (const TextCmd* t : Texts())
            if (ShowsLabel(t->text, text)) return t;
        return nullptr;
    }
    // Hover, press and release on a drawn text, a frame each through `step`.
    void ClickOn(const TextCmd& t, const std::function<void()>& step) {
        MoveMouse(t.position.x + 3.0f, t.position.y + t.size * 0.5f);  // read before the next frame replaces it
        step();
        Press();
        step();
        Release();
        step();
    }
    // After one frame through `step`, a click on the first text drawn that `matches`.
    bool ClickFirstMatching(const std::function<bool(const TextCmd&)>& matches, const std::function<void()>& step) {
        step();
        for (const TextCmd* t : Texts()) {
            if (!matches(*t)) continue;
            ClickOn(*t, step);
            return true;
        }
        return false;
    }
    // After one frame through `step`, a click on the last text drawn reading
    // `label` (the topmost: a modal's over the toolbar's).
    bool ClickLastText(std::string_view label, const std::function<void()>& step) {
        step();
        const std::vector<const TextCmd*> texts = Texts();
        for (const bool whole : {true, false}) {
            for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
                if (whole ? (*it)->text != label : !ShowsLabel((*it)->text, label)) continue;
                ClickOn(**it, step);
                return true;
            }
        }
        return false;
    }
};

}  // namespace zorv::ui::test
