// The editor layer table: its defaults, reading a sidecar's layers document
// (malformed parts ignored), writing only what differs, and which entities
// the layers let be picked.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/shell/scene/EditorLayers.h"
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

TEST(EditorLayers, OnlyLayersThatDifferFromTheirDefaultAreWritten) {
    EditorLayers layers;
    layers[0].visible = false;
    EXPECT_EQ(layers.ToJson().dump(), R"({"active":0,"layers":[{"id":0,"locked":false,"name":"Default","visible":false}]})");
    layers[0].visible = true;
    // A rename back to the default name, flags at their defaults: left out again.
    std::snprintf(layers[3].name.data(), layers[3].name.size(), "Props");
    EXPECT_EQ(layers.ToJson()["layers"].size(), 1u);
    std::snprintf(layers[3].name.data(), layers[3].name.size(), "Layer 3");
    EXPECT_EQ(layers.ToJson().dump(), R"({"active":0,"layers":[]})");
    // What is written reads back as the same table.
    layers[7].locked = true;
    std::snprintf(layers[31].name.data(), layers[31].name.size(), "Lights");
    EditorLayers read;
    std::string problem;
    EXPECT_TRUE(read.FromJson(layers.ToJson(), &problem)) << problem;
    EXPECT_EQ(read.ToJson(), layers.ToJson());
}

TEST(EditorLayers, WhatIsSkippedIsSaid) {
    struct Case {
        const char* document;
        const char* problem;
    };
    const Case cases[] = {
        {R"([1, 2])", "not an object"},
        {R"({"layers": {"id": 1}})", "\"layers\" is not an array"},
        {R"({"layers": [{"id": "3", "visible": false}]})", "layer element 0: \"id\" is not"},
        {R"({"layers": [{"id": 40}]})", "layer element 0: \"id\" is past the table"},
        {R"({"layers": [{"id": 1, "visible": "no"}]})", "layer element 0: \"visible\" is not"},
        {R"({"layers": [{"id": 1, "name": [1]}]})", "layer element 0: \"name\" is not"},
        {R"({"layers": [{"id": 1}, 5, 6]})", "layer element 1 is not an object (and 1 more)"},
        {R"({"active": 1.5})", "\"active\" is not"},
        {R"({"active": 99})", "\"active\" is past the table"},
    };
    for (const Case& c : cases) {
        EditorLayers layers;
        layers[2].locked = true;  // every read starts from the defaults
        std::string problem;
        EXPECT_FALSE(layers.FromJson(nlohmann::json::parse(c.document), &problem)) << c.document;
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.document << " gave: " << problem;
        EXPECT_FALSE(layers[2].locked) << c.document;
    }
    // A list longer than the table is read up to its 32 rows and then refused.
    nlohmann::json many = {{"layers", nlohmann::json::array()}};
    for (uint32_t i = 0; i < 100000; ++i) many["layers"].push_back({{"id", i % EditorLayers::kCount}, {"locked", i == 5}});
    EditorLayers layers;
    std::string problem;
    EXPECT_FALSE(layers.FromJson(many, &problem));
    EXPECT_EQ(problem, "more than 32 layer elements");
    EXPECT_TRUE(layers[5].locked);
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
