#pragma once
// One inspector drawn frame by frame in a Details-like window over a world of
// one entity, with scripted clicks, slides, drags, typing and asset drops, and
// reads of which texts and widgets the last frame drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/GuiTestFixture.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor::test {

using Inspector = void (*)(core::World&, EntityID, ui::Gui&);

class InspectorFrames : public ui::test::GuiFrames {
protected:
    core::World world;
    EntityID entity;
    Inspector inspector = nullptr;
    std::function<void()> draw;  // drawn instead when no inspector is set, for sections of another shape
    // What the drag source in its own window carries while pressed.
    std::string payloadType = "ASSET";
    std::string payloadText;
    float rowX = 0.0f, rowWidth = 0.0f;

    void SetUp() override {
        GuiFrames::SetUp();
        width = 900.0f;
        height = 800.0f;
        entity = world.CreateEntity();
    }

    void Step() {
        // The Gui keeps the first label and kind seen per id, so clear them to read this frame's.
        gui.itemLabels.clear();
        gui.itemKinds.clear();
        Frame([&] {
            gui.Begin("Details", {0, 0, 420, 780}, 3);
            rowX = gui.GetCursorScreenPos().x;
            rowWidth = gui.GetAvailableRegion().x;
            if (inspector) inspector(world, entity, gui);
            else if (draw) draw();
            gui.End();
            gui.Begin("Source", {600, 0, 200, 100}, 3);
            (void)gui.SizedButton("Drag me", {150, 40});
            if (gui.BeginDragDropSource()) {
                gui.SetDragDropPayload(payloadType, payloadText.c_str(), static_cast<uint32_t>(payloadText.size() + 1));
                gui.EndDragDropSource();
            }
            gui.End();
        });
    }

    const ui::TextCmd* FindText(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return t;
        for (const ui::TextCmd* t : Texts())
            if (ui::test::ShowsLabel(t->text, text)) return t;
        return nullptr;
    }
    bool Shows(const std::string& text) const { return FindText(text) != nullptr; }
    // The kind of the widget labelled so in the last frame, or empty.
    std::string KindOf(const std::string& label) const {
        for (const auto& [id, shown] : gui.itemLabels)
            if (shown == label) return gui.GetItemKind(id);
        return {};
    }

    // The vertical middle of the row whose label reads `label`.
    float RowY(const std::string& label) {
        Step();
        const ui::TextCmd* t = FindText(label);
        EXPECT_NE(t, nullptr) << "no row labelled " << label;
        return t ? t->position.y + t->size * 0.5f : -100.0f;
    }
    float FieldX(float fraction) const { return rowX + 0.35f * rowWidth + fraction * 0.65f * rowWidth; }

    void ClickAt(float x, float y) {
        MoveMouse(x, y);
        Step();
        Press();
        Step();
        Release();
        Step();
    }
    // A checkbox toggles from its caption.
    void ClickText(const std::string& text) {
        Step();
        const ui::TextCmd* t = FindText(text);
        ASSERT_NE(t, nullptr) << "nothing reads " << text;
        ClickAt(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
    }
    // Presses the slider track and moves to `fraction` of its width (beyond 0..1 clamps) before letting go.
    void Slide(const std::string& label, float fraction) {
        const float y = RowY(label);
        MoveMouse(FieldX(std::clamp(fraction, 0.02f, 0.98f)), y);
        Step();
        Press();
        Step();
        next.mouseDown[0] = 1;
        MoveMouse(FieldX(fraction), y);
        Step();
        Release();
        Step();
    }
    // Drags field `axis` of `count` fields in the row by `dx` pixels; the mouse moves as far,
    // so a slider follows it too.
    void Drag(const std::string& label, float dx, int axis = 0, int count = 1) {
        const float y = RowY(label);
        const float fieldWidth = 0.65f * rowWidth, spacing = gui.style.sameLineSpacing;
        const float w = (fieldWidth - static_cast<float>(count - 1) * spacing) / static_cast<float>(count);
        const float badge = count == 3 ? 14.0f : 0.0f;
        const float x = FieldX(0.0f) + static_cast<float>(axis) * (w + spacing) + badge + (w - badge) * 0.5f;
        MoveMouse(x, y);
        Step();
        Press();
        Step();
        next.mouseDown[0] = 1;
        next.mouseDeltaX = dx;
        MoveMouse(x + dx, y);
        Step();
        next.mouseDeltaX = 0.0f;
        Release();
        Step();
    }
    void Type(const std::string& label, const std::string& text) {
        ClickAt(FieldX(0.9f), RowY(label));
        next.text = text;
        Step();
    }
    void PickCombo(const std::string& label, const std::string& item) {
        ClickAt(FieldX(0.5f), RowY(label));
        ClickText(item);
    }
    // Presses the source, carries the payload over the field and lets go there.
    void Drop(const std::string& label, const std::string& type, const std::string& text) {
        payloadType = type;
        payloadText = text;
        const float y = RowY(label);
        MoveMouse(650, 20);
        Step();
        Press();
        Step();
        next.mouseDown[0] = 1;
        MoveMouse(FieldX(0.5f), y);
        Step();
        Release();
        Step();
    }
};

}  // namespace zorv::editor::test
