/*
 * Checks how widget files turn into WidgetDesc trees and back into JSON. Reading is lenient about
 * what is absent or has the wrong container shape, and strict about values of the wrong type,
 * which refuse the whole document with a message. Writing depends on the kind: a node stores the
 * common keys and those of its own kind. The later tests cover the limits: numbers too large for
 * their field, nesting that is too deep, and too many nodes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "screens/WidgetAsset.h"

namespace zorv::ui {
namespace {

using Json = nlohmann::json;

// Json::parse throws on text that is not JSON, before FromJson is reached. The error string
// therefore only reports valid JSON that does not describe a widget.
std::unique_ptr<WidgetDesc> Read(const char* text, std::string* error = nullptr) {
    return WidgetDesc::FromJson(Json::parse(text), error);
}

TEST(WidgetAsset, MissingAndMisshapenFieldsTakeTheReadersDefaults) {
    const auto text = Read(R"({"kind": 3})");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "Widget");
    EXPECT_EQ(text->kind, 3);
    EXPECT_EQ(text->text, "");
    EXPECT_FLOAT_EQ(text->textFontSize, 16.0f);
    EXPECT_FLOAT_EQ(text->textColor.g, 1.0f);
    // Not the 100 x 30 of a new record: a file without bounds has a zero rectangle.
    EXPECT_EQ(text->bounds, (std::array<float, 4>{0, 0, 0, 0}));

    // A wrong shape counts as absent instead of being refused: three numbers are no rectangle, two
    // are no color, and the lists and maps are swapped. The green value shows that a short color
    // is dropped as a whole; a partial read would have given 0 instead of 1.
    const auto odd = Read(R"({"kind": 3, "bounds": [1, 2, 3], "textColor": [1, 0], "bindings": ["x"],
                             "children": {"a": 1}})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->bounds, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(odd->textColor.r, 1.0f);
    EXPECT_FLOAT_EQ(odd->textColor.g, 1.0f);
    EXPECT_TRUE(odd->bindings.empty());
    EXPECT_TRUE(odd->children.empty());

    // Keys of another kind are not read for this one.
    const auto panel = Read(R"({"kind": 0, "text": "ignored", "panelBg": [0.1, 0.2, 0.3, 0.4]})");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->text, "");
    EXPECT_FLOAT_EQ(panel->panelBg.b, 0.3f);
}

TEST(WidgetAsset, AnUnknownKindKeepsItsCodeAndOnlyTheCommonKeys) {
    const auto node = Read(R"({"kind": 12, "name": "Odd", "text": "t", "buttonText": "b"})");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->kind, 12);
    EXPECT_EQ(node->text, "");
    // "Button" is the default of a new record, so the "b" in the file was not read.
    EXPECT_EQ(node->buttonText, "Button");
    // The unknown code itself is written back, so loading and saving does not turn the node into
    // another kind. The texts that were skipped on reading are not written.
    const Json written = node->ToJson();
    EXPECT_FALSE(written.contains("text"));
    EXPECT_FALSE(written.contains("buttonText"));
    EXPECT_FALSE(written.contains("panelBg"));
    EXPECT_EQ(written["kind"], 12);
    // Kinds run from 0 to 9, so 10 is the first code without a name.
    EXPECT_STREQ(WidgetKindName(10), "?");
    EXPECT_STREQ(WidgetKindName(4), "ProgressBar");
}

// Every kind written and read back keeps the fields of its kind, its bindings and children.
TEST(WidgetAsset, EachKindTravelsThroughJsonExactly) {
    WidgetAsset asset;
    asset.designWidth = 1280.0f;
    // The root keeps the default kind, so the panel fields set here belong to it and must survive.
    // The other kinds are covered by its children.
    auto root = std::make_unique<WidgetDesc>();
    root->name = "Root";
    root->panelBg = {0.1f, 0.2f, 0.3f, 0.4f};
    root->panelBorderThickness = 2.5f;
    root->padding = {1, 2, 3, 4};
    root->margin = {5, 6, 7, 8};
    root->visibility = 2;
    for (uint8_t kind = 1; kind <= 9; ++kind) {
        // Each child gets the fields of several kinds, not just its own. That way the test can
        // also see that a field foreign to the kind is left out.
        auto d = std::make_unique<WidgetDesc>();
        d->kind = kind;
        d->name = std::string("N") + WidgetKindName(kind);
        // 10.5 and 20.25 are exact in binary, so the rectangle can be compared with plain equality
        // further down.
        d->bounds = {10.5f, 20.25f, 30, 40};
        d->anchor = 3;
        d->boxDirection = 1;
        d->boxSpacing = 4.5f;
        d->gridColumns = 7;
        d->gridHSpacing = 1.5f;
        d->gridVSpacing = 2.5f;
        d->text = "hello";
        d->textFontSize = 22.0f;
        d->textColor = {0.5f, 0.25f, 0.125f, 1};
        d->progressValue = 0.75f;
        d->progressBarColor = {1, 0, 1, 1};
        d->progressBgColor = {0, 0, 1, 1};
        d->imageTexturePath = "Textures/a.png";
        d->imageTint = {0.5f, 0.5f, 0.5f, 0.5f};
        d->buttonText = "Go";
        d->buttonOnClickAction = "stat fps";
        d->checkboxLabel = "Opt";
        d->checkboxChecked = true;
        d->sliderLabel = "Vol";
        d->sliderMin = -1;
        d->sliderMax = 9;
        d->sliderValue = 3.3f;
        d->textInputLabel = "Name";
        d->textInputValue = "abc";
        d->textInputMaxLength = 12;
        // Bindings belong to the common keys, so they must come back for each of the kinds.
        d->bindings["text"] = "{{ Player.name }}";
        root->children.push_back(std::move(d));
    }
    asset.SetRoot(std::move(root));

    const Json written = asset.ToJson();
    EXPECT_EQ(written["type"], "widget");
    // Goes through text and parses again, so number formatting and string escaping are part of the
    // round trip, not just the in-memory document.
    const std::optional<WidgetAsset> back = WidgetAsset::FromJson(Json::parse(written.dump()));
    ASSERT_TRUE(back && back->root);
    EXPECT_FLOAT_EQ(back->designWidth, 1280.0f);
    const WidgetDesc& r = *back->root;
    EXPECT_FLOAT_EQ(r.panelBg.g, 0.2f);
    EXPECT_FLOAT_EQ(r.panelBorderThickness, 2.5f);
    EXPECT_EQ(r.padding, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(r.margin, (std::array<float, 4>{5, 6, 7, 8}));
    EXPECT_EQ(r.visibility, 2);
    // Asserted, not expected: a lost child would otherwise go unnoticed in the loop, which only
    // visits the children that came back.
    ASSERT_EQ(r.children.size(), 9u);
    // A default record, for comparing fields that should not have travelled.
    const WidgetDesc fresh;
    for (const auto& c : r.children) {
        // Adds the child's name to a failure message, since the same checks run for all nine
        // children.
        SCOPED_TRACE(c->name);
        EXPECT_EQ(c->bounds, (std::array<float, 4>{10.5f, 20.25f, 30, 40}));
        EXPECT_EQ(c->anchor, 3);
        EXPECT_EQ(c->bindings.at("text"), "{{ Player.name }}");
        switch (c->kind) {
            case 1:
                EXPECT_EQ(c->boxDirection, 1);
                EXPECT_FLOAT_EQ(c->boxSpacing, 4.5f);
                EXPECT_EQ(c->text, fresh.text);  // not its kind: not written
                break;
            case 2:
                EXPECT_EQ(c->gridColumns, 7);
                EXPECT_FLOAT_EQ(c->gridVSpacing, 2.5f);
                break;
            case 3:
                EXPECT_EQ(c->text, "hello");
                EXPECT_FLOAT_EQ(c->textFontSize, 22.0f);
                EXPECT_FLOAT_EQ(c->textColor.b, 0.125f);
                break;
            case 4:
                EXPECT_FLOAT_EQ(c->progressValue, 0.75f);
                EXPECT_FLOAT_EQ(c->progressBgColor.b, 1.0f);
                break;
            case 5:
                EXPECT_EQ(c->imageTexturePath, "Textures/a.png");
                EXPECT_FLOAT_EQ(c->imageTint.a, 0.5f);
                break;
            case 6:
                EXPECT_EQ(c->buttonText, "Go");
                EXPECT_EQ(c->buttonOnClickAction, "stat fps");
                break;
            case 7:
                EXPECT_EQ(c->checkboxLabel, "Opt");
                EXPECT_TRUE(c->checkboxChecked);
                break;
            case 8:
                EXPECT_FLOAT_EQ(c->sliderMin, -1);
                EXPECT_FLOAT_EQ(c->sliderMax, 9);
                EXPECT_FLOAT_EQ(c->sliderValue, 3.3f);
                break;
            case 9:
                EXPECT_EQ(c->textInputValue, "abc");
                EXPECT_EQ(c->textInputMaxLength, 12u);
                break;
        }
    }
    // A deep copy: changing the copy leaves the original alone.
    auto copy = back->root->Clone();
    // Children were added from kind 1 on, so index 2 is the text node of kind 3.
    copy->children[2]->text = "changed";
    copy->children[2]->bindings.clear();
    EXPECT_EQ(back->root->children[2]->text, "hello");
    // The binding map must be copied as well as the strings; a shared map would now be empty here
    // too.
    EXPECT_EQ(back->root->children[2]->bindings.size(), 1u);
    EXPECT_EQ(copy->ToJson()["children"].size(), 9u);
}

TEST(WidgetAsset, DocumentsWithoutARootAndTheDefaultAsset) {
    // A document without a root is still an asset, not an error. Callers therefore have to test
    // root separately from the optional.
    const std::optional<WidgetAsset> empty = WidgetAsset::FromJson(Json::parse(R"({"designHeight": 720})"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->root);
    EXPECT_FLOAT_EQ(empty->designWidth, 1920.0f);
    EXPECT_FLOAT_EQ(empty->designHeight, 720.0f);
    const Json written = empty->ToJson();
    EXPECT_EQ(written.size(), 3u);
    // The missing root is left out, not written as null.
    EXPECT_FALSE(written.contains("root"));

    const WidgetAsset fresh = WidgetAsset::CreateDefault();
    ASSERT_TRUE(fresh.root);
    EXPECT_EQ(fresh.root->name, "Root");
    EXPECT_EQ(fresh.root->bounds, (std::array<float, 4>{0, 0, 1920, 1080}));
    EXPECT_FLOAT_EQ(fresh.root->panelBg.a, 0.85f);
    ASSERT_EQ(fresh.root->children.size(), 1u);
    EXPECT_EQ(fresh.root->children[0]->text, "New Widget");
    EXPECT_FLOAT_EQ(fresh.root->children[0]->textFontSize, 36.0f);
}

// Broken files are refused with the cause, never a crash or a half-read tree.
TEST(WidgetAsset, MalformedNodesAreRefusedWithTheCause) {
    struct Case {
        const char* json;
        const char* cause;
    };
    // The causes are fragments of the JSON library's own messages, so a library update that
    // rewords them affects this table. The rows show that nothing is converted: "3" is not taken
    // as a number, nor 1 as a boolean. In the last two rows the bad node sits below valid ones,
    // and still the entire tree is refused.
    const Case cases[] = {
        {R"([1, 2])", "cannot use value() with array"},
        {R"({"name": 5})", "type must be string, but is number"},
        {R"({"name": null})", "type must be string, but is null"},
        {R"({"kind": "3"})", "type must be number, but is string"},
        {R"({"kind": true})", "type must be number, but is boolean"},
        {R"({"bounds": [1, "2", 3, 4]})", "type must be number, but is string"},
        {R"({"kind": 3, "textFontSize": [16]})", "type must be number, but is array"},
        {R"({"kind": 7, "checkboxChecked": 1})", "type must be boolean, but is number"},
        {R"({"bindings": {"text": 5}})", "type must be string, but is number"},
        {R"({"children": [{"kind": 3}, 7]})", "cannot use value() with number"},
        {R"({"children": [{"children": [{"name": {}}]}]})", "type must be string, but is object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh string for each case, so the message of an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Read(c.json, &error));
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
    std::string error;
    // The asset reader passes on the cause found in its root node, and it refuses a document that
    // is no object at all.
    EXPECT_FALSE(WidgetAsset::FromJson(Json::parse(R"({"root": {"kind": "x"}})"), &error));
    EXPECT_NE(error.find("type must be number"), std::string::npos);
    EXPECT_FALSE(WidgetAsset::FromJson(Json::parse(R"("widget")"), &error));
    EXPECT_NE(error.find("cannot use value() with string"), std::string::npos);
}

TEST(WidgetAsset, OutOfRangeNumbersAndDeepNestingStaySafe) {
    // Codes keep their low 8 bits; huge values saturate instead of overflowing a conversion.
    const auto node = Read(R"({"kind": 300, "anchor": -1, "visibility": 1e300,
                               "bounds": [1e300, -1e300, 0.5, 2]})");
    ASSERT_TRUE(node);
    // 300 - 256 = 44, and -1 wraps to 255. The visibility of 1e300 has no expected value; the node
    // just has to be readable.
    EXPECT_EQ(node->kind, 44);
    EXPECT_EQ(node->anchor, 255);
    // 1e300 fits a double but not a float, and converting such a value directly is undefined in
    // C++. It has to be clamped first, with its sign kept.
    EXPECT_FLOAT_EQ(node->bounds[0], FLT_MAX);
    EXPECT_FLOAT_EQ(node->bounds[1], -FLT_MAX);
    const auto grid = Read(R"({"kind": 2, "gridColumns": -4})");
    ASSERT_TRUE(grid);
    // A negative count becomes 0; it does not wrap to a huge unsigned number.
    EXPECT_EQ(grid->gridColumns, 0);
    const auto input = Read(R"({"kind": 9, "textInputMaxLength": 1e20})");
    ASSERT_TRUE(input);
    // 1e20 is beyond 32 bits, so the field takes its largest value.
    EXPECT_EQ(input->textInputMaxLength, UINT32_MAX);

    // A tree nested past the limit is refused instead of exhausting the stack.
    std::string deep;
    // Each round opens one object and one array, and the second loop closes them in the opposite
    // order around the innermost "{}".
    for (int i = 0; i < 5000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    std::string error;
    EXPECT_FALSE(WidgetDesc::FromJson(Json::parse(deep), &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    // At the limit it still reads.
    std::string fine;
    // The wrappers alone reach the limit and the innermost object comes on top, so the limit
    // counts levels below the root.
    for (uint32_t i = 0; i < kMaxWidgetFileDepth; ++i) fine += R"({"children": [)";
    fine += "{}";
    for (uint32_t i = 0; i < kMaxWidgetFileDepth; ++i) fine += "]}";
    EXPECT_TRUE(WidgetDesc::FromJson(Json::parse(fine)));

    // So is a flat file of more nodes than the limit, which would otherwise
    // take hundreds of bytes of memory for every three of the file; the limit itself reads.
    auto flat = [](size_t nodes) {
        Json children = Json::array();
        // Starts at 1 because the root counts as a node: flat(3) builds a root with two children.
        for (size_t i = 1; i < nodes; ++i) children.push_back(Json::object());
        // The nested braces form objects because each inner list is a pair that starts with a
        // string.
        return Json{{"root", {{"children", std::move(children)}}}};
    };
    // Still holds the nesting message, which must not be mistaken for the one checked next.
    error.clear();
    EXPECT_FALSE(WidgetAsset::FromJson(flat(kMaxWidgetFileNodes + 1), &error));
    // The limit is spelled out in the text, so changing kMaxWidgetFileNodes means changing this
    // line too.
    EXPECT_NE(error.find("more than 65536 widgets"), std::string::npos) << error;
    const std::optional<WidgetAsset> full = WidgetAsset::FromJson(flat(kMaxWidgetFileNodes));
    ASSERT_TRUE(full);
    // One node of the full count is the root itself.
    EXPECT_EQ(full->root->children.size(), kMaxWidgetFileNodes - 1);
}

}  // namespace
}  // namespace zorv::ui
