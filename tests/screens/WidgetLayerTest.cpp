/*
 * Runs a WidgetLayer against real files in a temporary folder and checks loading, stacking order,
 * clicks, images and bound values. A file goes through Show, which reads it, builds its tree and
 * loads its images, or refuses it with one warning and leaves the layer unchanged. Draw brings
 * bound values into the tree, and HandleClick records a hit that ConsumeClick later hands out. The
 * fixture captures the log, because the warnings are the only place where the reason for a refusal
 * appears.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "screens/ContentWidgets.h"
#include "screens/WidgetLayer.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::ui {
namespace {

// A full-screen panel holding one button; both at explicit places.
std::string MenuFile(const char* button, const char* action, float x, float y) {
    // The name and action are pasted in without escaping, so they must not contain quotes or
    // backslashes. The button is always 200 x 50: at 100, 100 it reaches to 300, 150.
    return std::string(R"({"type": "widget", "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 1920, 1080],
        "children": [{"name": ")") + button + R"(", "kind": 6, "buttonOnClickAction": ")" + action +
           R"(", "bounds": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(, 200, 50]}]}})";
}

class WidgetLayerTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder / name;
        // Binary mode keeps the bytes as given on Windows too. The temporary stream closes at the
        // end of the statement, so the content is on disk before the path is returned. Writing to
        // the same name again replaces the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            // Other categories are left out, so unrelated log lines do not disturb the counts.
            if (line.category == "Asset") out.push_back(line.message);
        }
        return out;
    }

    test::CapturedLog log;
    test::TempFolder folder{"widget_layer"};
    WidgetLayer layer;
};

// A broken widget file is refused with one warning naming it; the layer stays as it was.
TEST_F(WidgetLayerTest, BrokenFilesAreRefusedWithAWarning) {
    // This file stays shown throughout the test and serves as the witness that refusals leave the
    // layer alone.
    const std::string good = Write("good.zorvwidget", MenuFile("Play", "start_game", 10, 10));
    ASSERT_TRUE(layer.Show(good));
    struct Case {
        const char* name;
        const char* text;  // null: the file does not exist
        const char* reason;
    };
    const Case cases[] = {
        {"missing.zorvwidget", nullptr, "not found"},
        {"array.zorvwidget", "[1, 2, 3]", "not a widget file"},
        {"invalid.zorvwidget", R"({"root": {"kind": 3)", "not a widget file"},
        {"empty.zorvwidget", "", "not a widget file"},
        {"binary.zorvwidget", "\x89PNG\r\n\x1a\n\x00\x00", "not a widget file"},
        {"noroot.zorvwidget", R"({"type": "widget", "designWidth": 1920})", "it has no root widget"},
        {"unknown.zorvwidget", R"({"root": {"kind": 42}})", "it has no root widget"},
        {"rootstring.zorvwidget", R"({"root": "Root"})", "cannot use value() with string"},
        {"kind.zorvwidget", R"({"root": {"kind": "Panel"}})", "type must be number, but is string"},
        {"name.zorvwidget", R"({"root": {"name": null}})", "type must be string, but is null"},
        {"child.zorvwidget", R"({"root": {"children": [{"kind": 3, "text": 12}]}})",
         "type must be string, but is number"},
        {"binding.zorvwidget", R"({"root": {"kind": 3, "bindings": {"text": ["x"]}}})",
         "type must be string, but is array"},
        {"width.zorvwidget", R"({"designWidth": "wide", "root": {}})", "type must be number, but is string"},
        {"checked.zorvwidget", R"({"root": {"kind": 7, "checkboxChecked": "yes"}})",
         "type must be boolean, but is string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length ends at the first zero byte, so the binary case writes only the eight bytes
        // before it. A case without text writes nothing and just uses the path.
        const std::string path = c.text ? Write(c.name, std::string(c.text, std::char_traits<char>::length(c.text)))
                                        : folder / c.name;
        const size_t before = Warnings().size();
        EXPECT_FALSE(layer.Show(path));
        const std::vector<std::string> warnings = Warnings();
        // Exactly one new warning per file, neither silence nor a second message for the same
        // cause.
        ASSERT_EQ(warnings.size(), before + 1);
        const std::string& line = warnings.back();
        // A match at position 0 means that the line starts with the path, so the reader knows
        // which file to mend.
        EXPECT_EQ(line.rfind("Widget " + path + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(layer.ShownCount(), 1u);
    }
    // A deeply nested file is refused the same way.
    std::string deep = R"({"root": )";
    // The arrays are valid JSON, with the innermost left empty, so only the depth can be the cause
    // of the refusal.
    for (int i = 0; i < 3000; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 3000; ++i) deep += "]}";
    deep += "}";
    EXPECT_FALSE(layer.Show(Write("deep.zorvwidget", deep)));
    EXPECT_NE(Warnings().back().find("nested deeper than"), std::string::npos);
    // So is a file of more values than any widget file holds, before it is built into a document.
    std::string flood = R"({"root": {"name": "Root"}, "pad": [0)";
    // The root is valid and "pad" is no widget key, yet its numbers count. 65536 * 64 = 4194304
    // values are added to those already there, which goes past the limit.
    for (size_t i = 0; i < kMaxWidgetFileNodes * 64; ++i) flood += ",0";
    flood += "]}";
    EXPECT_FALSE(layer.Show(Write("flood.zorvwidget", flood)));
    EXPECT_NE(Warnings().back().find("more than 4194304 values"), std::string::npos) << Warnings().back();
    EXPECT_EQ(layer.Order(), std::vector<std::string>{good});
}

TEST_F(WidgetLayerTest, ShowHideAndReloadKeepOneEntryPerPath) {
    const std::string a = Write("a.zorvwidget", MenuFile("A", "", 0, 0));
    const std::string b = Write("b.zorvwidget", MenuFile("B", "", 0, 0));
    ASSERT_TRUE(layer.Show(a));
    ASSERT_TRUE(layer.Show(b));
    EXPECT_TRUE(layer.Show(a));  // already shown: not appended again
    EXPECT_EQ(layer.Order(), (std::vector<std::string>{a, b}));
    layer.Reload("");
    EXPECT_EQ(layer.Order(), (std::vector<std::string>{a, b}));
    layer.Reload(a);
    // Reload takes the entry out and shows it again, so it moves to the end, which is the top of
    // the stack.
    EXPECT_EQ(layer.Order(), (std::vector<std::string>{b, a}));
    // A file broken on disk since: its reload leaves it hidden, with the warning.
    Write("a.zorvwidget", "[]");
    // The file now holds valid JSON that is no widget. The old tree is not kept as a fallback: the
    // entry is gone after the failed reload.
    layer.OnAssetChanged(a);
    EXPECT_EQ(layer.Order(), (std::vector<std::string>{b}));
    layer.OnAssetChanged(a);  // not shown: nothing to do
    EXPECT_EQ(layer.ShownCount(), 1u);
    layer.Hide(b);
    // Hiding a path that is no longer shown has no effect.
    layer.Hide(b);
    EXPECT_EQ(layer.ShownCount(), 0u);
    UIDrawContext ctx;
    layer.Draw(ctx);
    EXPECT_TRUE(ctx.commands.empty());
}

TEST_F(WidgetLayerTest, ClicksHitTheTopLayerAndAreConsumedOnce) {
    const std::string lower = Write("lower.zorvwidget", MenuFile("Play", "start_game", 100, 100));
    ASSERT_TRUE(layer.Show(lower));
    UIDrawContext ctx;
    layer.Draw(ctx);
    // The point 150, 120 lies inside the button, which spans 100 to 300 and 100 to 150.
    EXPECT_TRUE(layer.HandleClick(150, 120));
    // One click can be fetched by the button's name and by its action. Each of the two is handed
    // out once, so asking again returns false.
    EXPECT_TRUE(layer.ConsumeClick("Play"));
    EXPECT_TRUE(layer.ConsumeClick("start_game"));
    EXPECT_FALSE(layer.ConsumeClick("Play"));
    EXPECT_FALSE(layer.ConsumeClick("start_game"));

    // An upper layer whose panel covers the button takes the click and no button gets it.
    const std::string upper = Write("upper.zorvwidget", MenuFile("Quit", "", 1000, 1000));
    ASSERT_TRUE(layer.Show(upper));
    layer.Draw(ctx);
    // The upper panel covers the full screen, and its own button is far away at 1000, 1000. The
    // click stops at the panel and does not fall through to Play.
    EXPECT_FALSE(layer.HandleClick(150, 120));
    EXPECT_FALSE(layer.ConsumeClick("Play"));
    EXPECT_TRUE(layer.HandleClick(1010, 1010));
    EXPECT_TRUE(layer.ConsumeClick("Quit"));
    // Left unconsumed on purpose: Clear must also drop clicks that are waiting, or a button that
    // no longer exists could still trigger something.
    layer.HandleClick(1010, 1010);
    layer.Clear();
    EXPECT_FALSE(layer.ConsumeClick("Quit"));
    EXPECT_FALSE(layer.HandleClick(1010, 1010));
}

TEST_F(WidgetLayerTest, BoundValuesAndImagesReachTheTree) {
    const std::string path = Write("hud.zorvwidget", R"({"root": {"kind": 0, "bounds": [0, 0, 1920, 1080], "children": [
        {"name": "Score", "kind": 3, "bounds": [10, 10, 300, 40], "bindings": {"text": "Score: {{ Game.score }}"}},
        {"name": "Icon", "kind": 5, "bounds": [10, 60, 64, 64], "imageTexturePath": "Textures/icon.png"},
        {"name": "Missing", "kind": 5, "bounds": [90, 60, 64, 64], "imageTexturePath": "Textures/none.png"}]}})");
    std::vector<std::string> asked;
    // The loader returns a texture handle, with 0 for failure, and may narrow the uv rectangle. It
    // receives the full range 0 to 1, so a loader for single images can leave it untouched.
    layer.SetImageLoader([&asked](const std::string& image, std::array<float, 4>& uv) -> uint64_t {
        asked.push_back(image);
        EXPECT_EQ(uv, (std::array<float, 4>{0, 0, 1, 1}));
        if (image != "Textures/icon.png") return 0;
        uv = {0.5f, 0.0f, 1.0f, 0.5f};  // an atlas entry
        return 77;
    });
    ASSERT_TRUE(layer.Show(path));
    // Both images are requested during Show, before anything is drawn, and a failed one does not
    // keep the file from being shown.
    EXPECT_EQ(asked.size(), 2u);
    const std::vector<std::string> warnings = Warnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "Widget image Textures/none.png did not load");

    // These raw pointers lead into the layer's own tree, so they are good only while this entry
    // stays shown and is not reloaded.
    Widget* root = layer.GetEntry(path)->tree.root.get();
    auto* icon = root->FindChild("Icon")->AsImage();
    EXPECT_EQ(icon->texture, 77u);
    EXPECT_FLOAT_EQ(icon->uvRect[0], 0.5f);
    EXPECT_EQ(root->FindChild("Missing")->AsImage()->texture, 0u);

    UIDrawContext ctx;
    layer.Draw(ctx);
    auto* score = dynamic_cast<TextWidget*>(root->FindChild("Score"));
    // A key without a value expands to nothing; the marker itself does not reach the screen.
    EXPECT_EQ(score->text, "Score: ");
    layer.SetBindingValue("Game.score", "120");
    layer.Draw(ctx);
    // The same widget is updated in place, so the pointer taken before still shows the new text.
    EXPECT_EQ(score->text, "Score: 120");
    EXPECT_FALSE(ctx.commands.empty());

    // Scripts set the values: their keys are counted and their texts cut, each reported once.
    for (size_t i = 0; i < WidgetLayer::kMaxBindingValues + 10; ++i) layer.SetBindingValue("k" + std::to_string(i), "v");
    // Changing a key that is already known must still work when the table is full; only new keys
    // are refused.
    layer.SetBindingValue("Game.score", std::string(WidgetLayer::kMaxBindingValueBytes + 5, 'b'));
    layer.Draw(ctx);
    EXPECT_EQ(score->text, "Score: " + std::string(WidgetLayer::kMaxBindingValueBytes, 'b'));
    size_t refused = 0, cut = 0;
    for (const auto& line : log.Lines()) {
        // Adds 0 or 1 per line. Several keys were refused, so a count of 1 shows that the warning
        // is not repeated for each.
        refused += line.message.find("Widget values: a new key refused") != std::string::npos;
        // The byte limit is spelled out here, so this text must follow a change of
        // kMaxBindingValueBytes.
        cut += line.message.find("Widget values: values longer than 1024 bytes are cut") != std::string::npos;
    }
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(cut, 1u);
}

}  // namespace
}  // namespace zorv::ui
