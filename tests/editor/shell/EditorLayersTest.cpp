// The editor layer table: its defaults, reading a sidecar's layers document
// (malformed parts ignored), writing only what differs, and which entities
// the layers let be picked.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/shell/EditorLayers.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

TEST(EditorLayers, ReadsWhatItCanAndWritesOnlyWhatDiffers) {
    EditorLayers layers;
    EXPECT_STREQ(layers[0].name.data(), "Default");
    EXPECT_STREQ(layers[31].name.data(), "Layer 31");
    EXPECT_EQ(layers.ToJson(), nlohmann::json::parse(R"({"active": 0, "layers": []})"));

    layers.FromJson(nlohmann::json::parse(R"({"active": 5, "layers": [
        {"id": 2, "name": "A name far longer than the forty-seven characters a layer keeps", "locked": true},
        {"id": 32, "visible": false}, {"name": "no id"}, {"id": -1, "visible": false}, 7, {"id": 5, "visible": false}]})"));
    EXPECT_EQ(std::string(layers[2].name.data()).size(), 47u);
    EXPECT_TRUE(layers[2].locked);
    EXPECT_TRUE(layers[2].visible) << "a missing switch takes its default";
    EXPECT_FALSE(layers[5].visible);
    EXPECT_EQ(layers.Active(), 5);
    const nlohmann::json written = layers.ToJson();
    ASSERT_EQ(written["layers"].size(), 2u);
    EXPECT_EQ(written["layers"][0]["id"], 2);
    EXPECT_EQ(written["layers"][1]["id"], 5);
    // The renderer's filter: every layer but the hidden one; a locked layer still draws.
    EXPECT_EQ(layers.VisibleMask(), ~(1u << 5));
    layers[31].visible = false;
    EXPECT_EQ(layers.VisibleMask(), ~((1u << 5) | (1u << 31)));

    // Whatever is malformed leaves the defaults, and every read starts from them.
    for (const char* text : {R"([1, 2])", R"({"layers": {"id": 1}, "active": 40})", R"({"active": -3})"}) {
        layers.FromJson(nlohmann::json::parse(text));
        EXPECT_EQ(layers.ToJson(), nlohmann::json::parse(R"({"active": 0, "layers": []})")) << text;
    }
}

TEST(EditorLayers, PickingNeedsAVisibleUnlockedLayerInTheTable) {
    core::World world;
    EditorLayers layers;
    layers[4].visible = false;
    layers[6].locked = true;
    struct Case {
        const char* what;
        int layer;  // -1: no layer component
        bool lockedEntity;
        bool pickable;
    };
    const Case cases[] = {
        {"no layer", -1, false, true},  {"layer 1", 1, false, true},       {"hidden layer", 4, false, false},
        {"locked layer", 6, false, false}, {"past the table", 40, false, false}, {"locked entity", -1, true, false},
    };
    for (const Case& c : cases) {
        const EntityID e = world.CreateEntity();
        if (c.layer >= 0) world.AddComponent(e, LayerComponent{static_cast<uint32_t>(c.layer)});
        if (c.lockedEntity) world.AddComponent(e, LockedComponent{});
        EXPECT_EQ(layers.IsEntityPickable(world, e), c.pickable) << c.what;
    }
}

}  // namespace
}  // namespace zorv::editor
