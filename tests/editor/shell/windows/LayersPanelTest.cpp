// The Layers window in the running editor: per-layer counts of the entities
// with a Transform, a row made active by its marker, a name edited in place,
// and "Assign Selected to Active Layer" as one "Change Layer" undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/scene/EntitySelection.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

class LayersWindow : public frames::EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        ASSERT_TRUE(app->ShowPanel("Layers", "Details"));
        Step();
    }
    EntityID Make(bool transform, std::optional<uint32_t> layer) {
        const EntityID e = world.CreateEntity();
        if (transform) world.AddComponent(e, Transform{});
        if (layer) world.AddComponent(e, LayerComponent{*layer});
        return e;
    }
    // The text drawn on the row of the layer name `name`, `dx` pixels to the right of the name.
    const ui::TextCmd* OnRow(const std::string& name, float dx) const {
        const ui::TextCmd* label = FindText(name);
        if (!label) return nullptr;
        for (const ui::TextCmd* t : Texts()) {
            if (std::abs(t->position.y - label->position.y) < 2.0f && std::abs(t->position.x - (label->position.x + dx)) < 6.0f) return t;
        }
        return nullptr;
    }
    std::string CountOf(const std::string& name) const {
        const ui::TextCmd* t = OnRow(name, 113.0f);  // the "#" column, right of the name's selectable
        return t ? t->text : "(none)";
    }
};

TEST_F(LayersWindow, RowsCountEntitiesWithATransformOnlyWithinTheTable) {
    for (int i = 0; i < 2; ++i) (void)Make(true, 5u);
    (void)Make(false, 5u);   // no Transform: not counted
    (void)Make(true, 40u);   // past the table: counted nowhere
    (void)Make(true, 31u);
    Step();
    EXPECT_EQ(CountOf("Layer 5"), "2");
    EXPECT_EQ(CountOf("Layer 31"), "1");
    EXPECT_EQ(CountOf("Layer 6"), "0");
    ASSERT_NE(FindText("V = visible, L = locked"), nullptr);
}

TEST_F(LayersWindow, ANameIsEditedInPlaceAndConfirmedWithEnter) {
    const ui::TextCmd* name = FindText("Layer 4");
    ASSERT_NE(name, nullptr);
    ClickOn(*name, [this] { Step(); });
    EXPECT_EQ(app->Layers().renamingRow, 4);
    EXPECT_STREQ(app->Layers().renameBuffer.data(), "Layer 4");
    // The field now shows the name where the selectable was; click into it and retype.
    const ui::TextCmd* field = FindText("Layer 4");
    ASSERT_NE(field, nullptr);
    ClickOn(*field, [this] { Step(); });
    Key(static_cast<int>(platform::KeyCode::End));
    Step();
    for (int i = 0; i < 7; ++i) {
        Key(static_cast<int>(platform::KeyCode::Backspace));
        Step();
    }
    next.text = std::string(60, 'W');  // longer than a layer name holds
    Step();
    Key(static_cast<int>(platform::KeyCode::Enter));
    Step();
    EXPECT_EQ(app->Layers().renamingRow, -1);
    EXPECT_EQ(std::string(app->Layers()[4].name.data()), std::string(47, 'W'));
    Step();
    EXPECT_NE(FindText(std::string(47, 'W')), nullptr) << "the row shows the new name";
}

TEST_F(LayersWindow, AssigningPutsThePrimaryOnTheActiveLayerAsOneUndoStep) {
    test::CapturedLog log;
    const EntityID e = Make(true, std::nullopt);
    // Without a selection the button does nothing and says nothing.
    app->Selection().Clear();
    const size_t steps = app->Edits().GetUndoNames().size();
    ASSERT_TRUE(ClickText("Assign Selected to Active Layer"));
    EXPECT_EQ(app->Edits().GetUndoNames().size(), steps);
    EXPECT_EQ(log.Count("Assigned entity"), 0u);

    // The row marker of layer 6 makes it active.
    const ui::TextCmd* name = FindText("Layer 6");
    ASSERT_NE(name, nullptr);
    ClickAt({name->position.x - 75.0f, name->position.y + name->size * 0.5f});
    EXPECT_EQ(app->Layers().Active(), 6);
    Step();
    ASSERT_NE(OnRow("Layer 6", -72.0f), nullptr);
    EXPECT_EQ(OnRow("Layer 6", -72.0f)->text, "> ");

    app->Selection().Select(e);
    ASSERT_TRUE(ClickText("Assign Selected to Active Layer"));
    ASSERT_TRUE(world.HasComponent<LayerComponent>(e));
    EXPECT_EQ(world.GetComponent<LayerComponent>(e).layer, 6u);
    EXPECT_EQ(log.Count("Assigned entity " + std::to_string(e.index) + " to layer 6 (Layer 6)"), 1u);
    const std::vector<std::string> names = app->Edits().GetUndoNames();
    ASSERT_EQ(names.size(), steps + 1);
    EXPECT_EQ(names.front(), "Change Layer");
    app->Edits().Undo();
    EXPECT_FALSE(world.HasComponent<LayerComponent>(e)) << "undo takes the added component away again";
}

}  // namespace
}  // namespace zorv::editor
