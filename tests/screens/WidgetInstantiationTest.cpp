/*
 * Checks the step from a WidgetDesc tree to live widgets, and the bindings that later write values
 * into them. InstantiateWidget returns the widget tree together with a list of bindings whose
 * entries point into it. ApplyBindings then expands each template through a resolver supplied by
 * the caller and writes the result into the bound widget. Values are brought into range on both
 * routes, at creation and through a binding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"
#include "screens/WidgetInstantiation.h"

namespace zorv::ui {
namespace {

// The remaining fields keep the record's defaults, so a test sets only what it is about.
std::unique_ptr<WidgetDesc> Desc(uint8_t kind, std::string name) {
    auto d = std::make_unique<WidgetDesc>();
    d->kind = kind;
    d->name = std::move(name);
    return d;
}

TEST(WidgetInstantiation, NodesCopyTheirKindsValuesAndUnknownKindsDropTheirSubtree) {
    WidgetAsset asset;
    auto root = Desc(0, "Root");
    root->panelBg = {0.1f, 0.2f, 0.3f, 0.4f};
    root->bounds = {5, 6, 700, 800};
    root->visibility = kHidden;
    auto bar = Desc(4, "Bar");
    // This value and the slider, text and column values below are out of range on purpose. The bar
    // must end at 1, the slider at its maximum of 10, the input at its first five characters and
    // the grid with at least one column.
    bar->progressValue = 3.0f;
    auto slider = Desc(8, "Slide");
    slider->sliderMin = 0;
    slider->sliderMax = 10;
    slider->sliderValue = 20;
    auto input = Desc(9, "Input");
    input->textInputMaxLength = 5;
    input->textInputValue = "abcdefgh";
    auto odd = Desc(12, "Odd");
    // The unknown node carries a binding and a child of a known kind. The empty binding list shows
    // that its binding is not collected, and the list of names that LostChild is not moved up to
    // the parent.
    odd->bindings["text"] = "{{x}}";
    odd->children.push_back(Desc(3, "LostChild"));
    auto grid = Desc(2, "Grid");
    grid->gridColumns = 0;
    auto button = Desc(6, "Play");
    button->buttonText = "Play!";
    button->buttonOnClickAction = "start_game";
    root->children.push_back(std::move(bar));
    root->children.push_back(std::move(odd));
    root->children.push_back(std::move(slider));
    root->children.push_back(std::move(input));
    root->children.push_back(std::move(grid));
    root->children.push_back(std::move(button));
    asset.SetRoot(std::move(root));

    InstantiatedWidget built = InstantiateWidget(asset);
    ASSERT_TRUE(built.root);
    EXPECT_TRUE(built.bindings.empty());
    auto* panel = dynamic_cast<PanelWidget*>(built.root.get());
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->panelBg.b, 0.3f);
    EXPECT_FLOAT_EQ(panel->bounds.w, 700);
    EXPECT_EQ(panel->visibility, kHidden);
    std::vector<std::string> names;
    for (const auto& c : panel->children) names.push_back(c->name);
    // Siblings keep their order, and only the unknown one is missing.
    EXPECT_EQ(names, (std::vector<std::string>{"Bar", "Slide", "Input", "Grid", "Play"}));
    EXPECT_FLOAT_EQ(dynamic_cast<ProgressBarWidget*>(panel->FindChild("Bar"))->progressValue, 1.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<SliderWidget*>(panel->FindChild("Slide"))->sliderValue, 10.0f);
    EXPECT_EQ(dynamic_cast<TextInputWidget*>(panel->FindChild("Input"))->textInputValue, "abcde");
    EXPECT_EQ(dynamic_cast<GridWidget*>(panel->FindChild("Grid"))->gridColumns, 1u);
    ButtonWidget* play = panel->FindChild("Play")->AsButton();
    ASSERT_TRUE(play);
    EXPECT_EQ(play->buttonText, "Play!");
    // The action text does not become a callback by itself; onClick stays empty until other code
    // sets it.
    EXPECT_FALSE(play->onClick);

    WidgetAsset unknownRoot;
    unknownRoot.SetRoot(Desc(12, "R"));
    // Without a widget there is nothing a binding could point to, so it must be dropped along with
    // the root.
    unknownRoot.root->bindings["text"] = "x";
    const InstantiatedWidget none = InstantiateWidget(unknownRoot);
    EXPECT_FALSE(none.root);
    EXPECT_TRUE(none.bindings.empty());
    EXPECT_FALSE(InstantiateWidget(WidgetAsset{}).root);
}

TEST(WidgetInstantiation, TemplatesExpandTheirMarkersOnce) {
    const BindingResolver resolver = [](std::string_view key) {
        if (key == "Player.name") return std::string("Ana");
        // Returns text that is itself a marker. The expected output still contains it, which
        // proves that inserted text is not scanned again, so a value cannot start an endless
        // expansion.
        if (key == "Player.hp") return std::string("{{Player.name}}");
        // An empty marker is not skipped; the resolver is asked with an empty key.
        if (key.empty()) return std::string("<empty>");
        return "[" + std::string(key) + "]";
    };
    struct Case {
        const char* text;
        const char* expanded;
        const char* withoutResolver;
    };
    // Spaces and tabs around a key are trimmed. The first "}}" ends a marker, so of three braces
    // one remains as text. A marker that is never closed stays as it is, even without a resolver,
    // whereas closed markers then vanish.
    const Case cases[] = {
        {"Hi {{ Player.name }}, hp {{Player.hp}}", "Hi Ana, hp {{Player.name}}", "Hi , hp "},
        {"open {{ never closed", "open {{ never closed", "open {{ never closed"},
        {"{{\tPlayer.name\t}}}", "Ana}", "}"},
        {"{{}}", "<empty>", ""},
        {"plain", "plain", "plain"},
        {"{", "{", "{"},
        {"{{a}}{{b}}", "[a][b]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExpandBindingTemplate(c.text, resolver), c.expanded);
        EXPECT_EQ(ExpandBindingTemplate(c.text, BindingResolver{}), c.withoutResolver);
    }
}

TEST(WidgetInstantiation, BindingsWriteTheirKindsProperties) {
    WidgetAsset asset;
    auto root = Desc(1, "Box");
    auto text = Desc(3, "Label");
    text->bindings["text"] = "HP {{hp}}";
    auto bar = Desc(4, "Bar");
    bar->progressValue = 0.5f;
    bar->bindings["value"] = "{{fraction}}";
    auto box = Desc(7, "Check");
    box->bindings["checked"] = "{{flag}}";
    auto slider = Desc(8, "Slide");
    slider->sliderMax = 100;
    slider->bindings["value"] = "{{volume}}";
    auto input = Desc(9, "Name");
    input->textInputMaxLength = 3;
    input->bindings["text"] = "{{name}}";
    auto button = Desc(6, "Btn");
    // A button does not take its caption from this key. The binding is still listed, which makes
    // six, but applying it changes nothing.
    button->bindings["text"] = "{{name}}";
    root->children.push_back(std::move(text));
    root->children.push_back(std::move(bar));
    root->children.push_back(std::move(box));
    root->children.push_back(std::move(slider));
    root->children.push_back(std::move(input));
    root->children.push_back(std::move(button));
    asset.SetRoot(std::move(root));
    InstantiatedWidget built = InstantiateWidget(asset);
    ASSERT_EQ(built.bindings.size(), 6u);
    EXPECT_EQ(built.bindings[0].widget->name, "Label");

    std::unordered_map<std::string, std::string> values;
    // Looking up an unset key yields an empty string. During the loop below the other bindings are
    // thus applied with empty text, not skipped.
    const BindingResolver resolver = [&values](std::string_view key) { return values[std::string(key)]; };
    auto* bound = dynamic_cast<ProgressBarWidget*>(built.root->FindChild("Bar"));
    auto* check = dynamic_cast<CheckboxWidget*>(built.root->FindChild("Check"));
    auto* slide = dynamic_cast<SliderWidget*>(built.root->FindChild("Slide"));
    int changes = 0;
    check->onChanged = [&changes](bool) { ++changes; };

    struct Case {
        const char* fraction;
        float expectedValue;
        const char* flag;
        bool expectedChecked;
    };
    // The rows build on each other, as the widgets keep their state. Text without a leading
    // number, or a number too large such as 1e999, leaves the bar at its last value: 0.25 and then
    // 0.8. A number may have spaces before it and other text after it. A flag is true for "true"
    // in either case shown or for "1"; " true" with a space counts as false.
    const Case cases[] = {
        {"0.25", 0.25f, "true", true},  {"", 0.25f, "TRUE", true},     {"abc", 0.25f, "yes", false},
        {"0.8px", 0.8f, "1", true},     {"1e999", 0.8f, " true", false}, {"  0.1", 0.1f, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        values["fraction"] = c.fraction;
        values["flag"] = c.flag;
        ApplyBindings(built.bindings, resolver);
        EXPECT_FLOAT_EQ(bound->progressValue, c.expectedValue);
        EXPECT_EQ(check->checkboxChecked, c.expectedChecked);
    }
    // The box starts unchecked and goes true, true, false, true, false, false: changes in rows 1,
    // 3, 4 and 5.
    EXPECT_EQ(changes, 4);  // only actual changes fire

    values["hp"] = "42";
    values["volume"] = "250";
    values["name"] = "Bartholomew";
    ApplyBindings(built.bindings, resolver);
    EXPECT_EQ(dynamic_cast<TextWidget*>(built.root->FindChild("Label"))->text, "HP 42");
    // The slider's maximum is 100, so 250 is limited just as it would be at creation.
    EXPECT_FLOAT_EQ(slide->sliderValue, 100.0f);
    // The maximum length of 3 also applies to bound text.
    EXPECT_EQ(dynamic_cast<TextInputWidget*>(built.root->FindChild("Name"))->textInputValue, "Bar");
    EXPECT_EQ(built.root->FindChild("Btn")->AsButton()->buttonText, "Button");
}

}  // namespace
}  // namespace zorv::ui
