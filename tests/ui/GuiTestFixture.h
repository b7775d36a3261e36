#pragma once
// Drives Gui frames with scripted input against the built-in font.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"

#include "ui/Gui.h"
#include "ui/UIFontChoice.h"

namespace zorv::ui::test {

inline Font& TestFont() {
    static Font font = [] {
        Font f;
        f.LoadFromMemory(BuiltInFontData(), BuiltInFontSize(), 64.0f, 1024);
        return f;
    }();
    return font;
}

// The log lines written while it lives.
struct LogLines {
    std::vector<std::string> lines;
    uint32_t id = 0;
    LogLines() {
        core::Logger::Initialize(std::filesystem::temp_directory_path().string());
        id = core::Logger::AddListener(
            [](uint8_t, const char*, const std::string& m, void* self) { static_cast<LogLines*>(self)->lines.push_back(m); },
            this);
    }
    ~LogLines() { core::Logger::RemoveListener(id); }
    bool Has(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

class GuiFrames : public ::testing::Test {
protected:
    Gui gui;
    GuiInput next;
    float width = 800.0f, height = 600.0f;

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
    std::vector<const TextCmd*> Texts() const {
        std::vector<const TextCmd*> out;
        for (auto& c : gui.drawList.commands)
            if (c.Kind() == DrawCommandKind::Text) out.push_back(&c.As<TextCmd>());
        return out;
    }
};

}  // namespace zorv::ui::test
