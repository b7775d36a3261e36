#pragma once
// Drives an inspector in Gui frames inside one window with scripted mouse
// input, and reads back which texts and widgets a frame drew.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/GuiTestFixture.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor::test {

class InspectorClickFrames : public ::testing::Test {
protected:
    ui::Gui gui;
    ui::GuiInput next;
    core::World world;
    std::function<void()> draw;  // the widgets of every frame

    void SetUp() override { gui.font = &ui::test::TestFont(); }

    void Frame() {
        gui.itemLabels.clear();
        gui.itemKinds.clear();
        gui.NewFrame(next, 800.0f, 900.0f);
        gui.Begin("Inspector", {0, 0, 400, 900}, 1);
        if (draw) draw();
        gui.End();
        gui.EndFrame();
        std::fill(std::begin(next.mousePressed), std::end(next.mousePressed), 0);
        std::fill(std::begin(next.mouseReleased), std::end(next.mouseReleased), 0);
        std::fill(std::begin(next.keyPressed), std::end(next.keyPressed), 0);
        next.text.clear();
        next.mouseDeltaX = 0.0f;
    }

    std::vector<const ui::TextCmd*> Texts() const {
        std::vector<const ui::TextCmd*> out;
        for (auto& c : gui.drawList.commands)
            if (c.Kind() == ui::DrawCommandKind::Text) out.push_back(&c.As<ui::TextCmd>());
        return out;
    }
    const ui::TextCmd* FindText(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return t;
        return nullptr;
    }
    bool Drew(const std::string& text) const { return FindText(text) != nullptr; }
    // The kind of the widget labelled so in the last frame, or empty.
    std::string KindOf(const std::string& label) const {
        for (const auto& [id, shown] : gui.itemLabels)
            if (shown == label) return gui.GetItemKind(id);
        return {};
    }

    // The field of a labelled row (right of the label), in the last frame.
    std::optional<ui::Vec2> FieldOf(const std::string& label) const {
        const ui::TextCmd* t = FindText(label);
        if (!t) return std::nullopt;
        return ui::Vec2{300.0f, t->position.y + t->size / 2.0f};
    }
    std::optional<ui::Vec2> TextAt(const std::string& text) const {
        const ui::TextCmd* t = FindText(text);
        if (!t) return std::nullopt;
        return ui::Vec2{t->position.x + 3.0f, t->position.y + t->size / 2.0f};
    }

    void MoveTo(ui::Vec2 at) {
        next.mouseX = at.x;
        next.mouseY = at.y;
    }
    // A press frame and a release frame at one place.
    void Click(ui::Vec2 at) {
        MoveTo(at);
        next.mouseDown[0] = 1;
        next.mousePressed[0] = 1;
        Frame();
        next.mouseDown[0] = 0;
        next.mouseReleased[0] = 1;
        Frame();
    }
    // Presses on the field, moves `dx` pixels while held, then releases.
    void Drag(ui::Vec2 at, float dx) {
        MoveTo(at);
        next.mouseDown[0] = 1;
        next.mousePressed[0] = 1;
        Frame();
        next.mouseX += dx;
        next.mouseDeltaX = dx;
        Frame();
        next.mouseDown[0] = 0;
        next.mouseReleased[0] = 1;
        Frame();
    }
    // Opens the combo of the row and picks the item shown with that text.
    void Pick(const std::string& combo, const std::string& item) {
        Frame();
        const auto field = FieldOf(combo);
        ASSERT_TRUE(field) << combo;
        Click(*field);
        Frame();
        const auto entry = TextAt(item);
        ASSERT_TRUE(entry) << item;
        Click(*entry);
    }
    // An "ASSET" drag released over the row's field.
    void Drop(const std::string& label, const std::string& path) {
        Frame();
        const auto field = FieldOf(label);
        ASSERT_TRUE(field) << label;
        MoveTo(*field);
        gui.SetDragDropPayload("ASSET", path.c_str(), static_cast<uint32_t>(path.size() + 1));
        gui.dragActive = 1;
        next.mouseReleased[0] = 1;
        Frame();
    }
    // Focuses the row's text field and types into it.
    void Type(const std::string& label, const std::string& text) {
        Frame();
        const auto field = FieldOf(label);
        ASSERT_TRUE(field) << label;
        Click(*field);
        next.text = text;
        Frame();
    }
};

}  // namespace zorv::editor::test
