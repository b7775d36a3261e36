/*
 * Converts a designed widget tree between nlohmann JSON and WidgetDesc records, and also copies
 * trees and builds a starter one. Both FromJson functions run ReadNode, which recurses over the
 * children and reports trouble by throwing; they catch it and hand back an empty result with the
 * message. Both ToJson functions end in WriteNode, which uses the same key names and the same
 * switch on kind. A new field therefore needs a line in ReadNode, WriteNode and Clone, and the
 * node count passed through the recursion must start at zero for each read.
 */
#include "screens/WidgetAsset.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace zorv::ui {

namespace {

using Json = nlohmann::json;

// Raised inside the reader only; FromJson turns it into its error text.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does not return, so callers can go on as if the type matched. A number where text belongs gives
// "type must be string, but is number".
[[noreturn]] void Wrong(const char* expected, const Json& value) {
    throw ReadError(std::string("type must be ") + expected + ", but is " + value.type_name());
}

// Must run before any key lookup: find() on a JSON value that is not an object just reports the
// key as missing, so a child written as 5 would otherwise become a panel full of default values.
void RequireObject(const Json& node) {
    if (!node.is_object()) throw ReadError(std::string("cannot use value() with ") + node.type_name());
}

// Out-of-range numbers would make the conversions undefined: they saturate.
float ToFloat(const Json& value) {
    if (!value.is_number()) Wrong("number", value);
    const double d = value.get<double>();
    // NaN fails both range tests below and would reach the widget as NaN, so it is turned into 0
    // first.
    if (std::isnan(d)) return 0.0f;
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

int64_t ToInteger(const Json& value) {
    if (!value.is_number()) Wrong("number", value);
    // Must come before the is_number_integer test, which is true for unsigned values too. Read
    // directly as int64_t, a value above the signed maximum would turn negative; here it stops at
    // the maximum.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                              : static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    const double d = value.get<double>();
    // Written as a negated comparison so that NaN lands here as well: NaN is not below zero and
    // gives 0, while -1e19 gives the minimum. Fractions that pass both tests are cut toward zero,
    // so 3.7 becomes 3.
    if (!(d > -9.2e18)) return d < 0.0 ? std::numeric_limits<int64_t>::min() : 0;
    if (d > 9.2e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(d);
}

float ReadFloat(const Json& node, const char* key, float fallback) {
    const auto it = node.find(key);
    return it == node.end() ? fallback : ToFloat(*it);
}

// Keeps the low eight bits instead of clamping: 300 is read as 44 and -1 as 255. A missing key
// gives 0.
uint8_t ReadByte(const Json& node, const char* key) {
    const auto it = node.find(key);
    return it == node.end() ? 0 : static_cast<uint8_t>(static_cast<uint64_t>(ToInteger(*it)));
}

// The fallback is returned as it is; only a value found in the file is held between lo and hi.
// With lo 0, a gridColumns of -3 becomes 0.
int64_t ReadClamped(const Json& node, const char* key, int64_t fallback, int64_t lo, int64_t hi) {
    const auto it = node.find(key);
    if (it == node.end()) return fallback;
    const int64_t v = ToInteger(*it);
    return v < lo ? lo : (v > hi ? hi : v);
}

// A missing key gives the fallback, but a key holding null or another type is an error that
// refuses the whole read. ReadBool follows the same rule.
std::string ReadString(const Json& node, const char* key, const char* fallback) {
    const auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_string()) Wrong("string", *it);
    return it->get<std::string>();
}

bool ReadBool(const Json& node, const char* key, bool fallback) {
    const auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_boolean()) Wrong("boolean", *it);
    return it->get<bool>();
}

// Exactly four numbers, or nothing usable.
bool ReadFour(const Json& node, const char* key, std::array<float, 4>& out) {
    const auto it = node.find(key);
    // A missing key, a value that is not an array and an array of another length all count as
    // absent, without an error.
    if (it == node.end() || !it->is_array() || it->size() != 4) return false;
    // Once the length fits, an entry that is not a number does raise an error through ToFloat.
    for (size_t i = 0; i < 4; ++i) out[i] = ToFloat((*it)[i]);
    return true;
}

// Absent or misshapen rectangles become four zeros. A node read without "bounds" is thus 0 x 0,
// not the 100 x 30 that a WidgetDesc made in code starts with.
std::array<float, 4> ReadRect(const Json& node, const char* key) {
    std::array<float, 4> r{};
    if (!ReadFour(node, key, r)) r = {};
    return r;
}

Color ReadColor(const Json& node, const char* key, const Color& fallback) {
    std::array<float, 4> c{};
    if (!ReadFour(node, key, c)) return fallback;
    return {c[0], c[1], c[2], c[3]};
}

// Floats widen to double exactly, so 0.2f is written as 0.20000000298023224 and ToFloat brings
// back the same float.
Json FourJson(const std::array<float, 4>& v) { return Json::array({v[0], v[1], v[2], v[3]}); }
Json ColorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

// Reads one node and, through recursion, its subtree. The root has depth 0, so a node at depth 128
// is still read and one at 129 is refused. A throw at any level releases the nodes built so far,
// since each is held by a unique_ptr.
std::unique_ptr<WidgetDesc> ReadNode(const Json& node, uint32_t depth, size_t& count) {
    if (depth > kMaxWidgetFileDepth)
        throw ReadError("widgets nested deeper than " + std::to_string(kMaxWidgetFileDepth) + " levels");
    // The counter is shared by the whole tree, not kept per branch, and is checked before the node
    // is allocated. The 65536th node passes and the next one throws.
    if (++count > kMaxWidgetFileNodes)
        throw ReadError("more than " + std::to_string(kMaxWidgetFileNodes) + " widgets");
    RequireObject(node);
    auto d = std::make_unique<WidgetDesc>();
    d->name = ReadString(node, "name", "Widget");
    d->kind = ReadByte(node, "kind");
    d->bounds = ReadRect(node, "bounds");
    d->padding = ReadRect(node, "padding");
    d->margin = ReadRect(node, "margin");
    d->anchor = ReadByte(node, "anchor");
    d->visibility = ReadByte(node, "visibility");
    // Only the keys of the node's own kind are looked at. Fields of other kinds keep the
    // WidgetDesc defaults even if the file has their keys. The fallbacks repeat those defaults and
    // have to change together with them.
    switch (d->kind) {
        case 0:
            d->panelBg = ReadColor(node, "panelBg", {0.0f, 0.0f, 0.0f, 0.0f});
            d->panelBorder = ReadColor(node, "panelBorder", {1.0f, 1.0f, 1.0f, 1.0f});
            d->panelBorderThickness = ReadFloat(node, "panelBorderThickness", 0.0f);
            break;
        case 1:
            d->boxDirection = ReadByte(node, "boxDirection");
            d->boxSpacing = ReadFloat(node, "boxSpacing", 0.0f);
            break;
        case 2:
            // Clamping to the int32_t range first keeps the narrowing cast from changing the
            // value.
            d->gridColumns = static_cast<int32_t>(
                ReadClamped(node, "gridColumns", 2, 0, std::numeric_limits<int32_t>::max()));
            d->gridHSpacing = ReadFloat(node, "gridHSpacing", 0.0f);
            d->gridVSpacing = ReadFloat(node, "gridVSpacing", 0.0f);
            break;
        case 3:
            d->text = ReadString(node, "text", "");
            d->textFontSize = ReadFloat(node, "textFontSize", 16.0f);
            d->textColor = ReadColor(node, "textColor", {1.0f, 1.0f, 1.0f, 1.0f});
            break;
        case 4:
            d->progressValue = ReadFloat(node, "progressValue", 0.0f);
            d->progressBarColor = ReadColor(node, "progressBarColor", {0.0f, 1.0f, 0.0f, 1.0f});
            d->progressBgColor = ReadColor(node, "progressBgColor", {0.2f, 0.2f, 0.2f, 1.0f});
            break;
        case 5:
            d->imageTexturePath = ReadString(node, "imageTexturePath", "");
            d->imageTint = ReadColor(node, "imageTint", {1.0f, 1.0f, 1.0f, 1.0f});
            break;
        case 6:
            d->buttonText = ReadString(node, "buttonText", "Button");
            d->buttonOnClickAction = ReadString(node, "buttonOnClickAction", "");
            break;
        case 7:
            d->checkboxLabel = ReadString(node, "checkboxLabel", "Checkbox");
            d->checkboxChecked = ReadBool(node, "checkboxChecked", false);
            break;
        case 8:
            d->sliderLabel = ReadString(node, "sliderLabel", "Slider");
            d->sliderMin = ReadFloat(node, "sliderMin", 0.0f);
            d->sliderMax = ReadFloat(node, "sliderMax", 1.0f);
            d->sliderValue = ReadFloat(node, "sliderValue", 0.0f);
            break;
        case 9:
            d->textInputLabel = ReadString(node, "textInputLabel", "");
            d->textInputValue = ReadString(node, "textInputValue", "");
            d->textInputMaxLength = static_cast<uint32_t>(
                ReadClamped(node, "textInputMaxLength", 256, 0, std::numeric_limits<uint32_t>::max()));
            break;
        default:
            break;  // unknown kinds carry only the common keys
    }
    // A "bindings" value that is not an object is skipped, but inside an object each template must
    // be a string.
    if (const auto it = node.find("bindings"); it != node.end() && it->is_object()) {
        for (const auto& [property, value] : it->items()) {
            if (!value.is_string()) Wrong("string", value);
            d->bindings[property] = value.get<std::string>();
        }
    }
    if (const auto it = node.find("children"); it != node.end() && it->is_array()) {
        // The array's length comes from the file, so the reservation is capped at the node limit;
        // a longer list is stopped by the count in ReadNode.
        d->children.reserve(std::min<size_t>(it->size(), kMaxWidgetFileNodes));
        for (const Json& child : *it) d->children.push_back(ReadNode(child, depth + 1, count));
    }
    return d;
}

// Writes the common keys, then those of the node's own kind. Values set for another kind are lost
// on the way through JSON: a text node's panelBg is not written and comes back as the default. An
// unknown kind still keeps its common keys, bindings and children.
Json WriteNode(const WidgetDesc& d) {
    Json j;
    j["name"] = d.name;
    j["kind"] = static_cast<unsigned>(d.kind);
    j["bounds"] = FourJson(d.bounds);
    j["padding"] = FourJson(d.padding);
    j["margin"] = FourJson(d.margin);
    j["anchor"] = static_cast<unsigned>(d.anchor);
    j["visibility"] = static_cast<unsigned>(d.visibility);
    switch (d.kind) {
        case 0:
            j["panelBg"] = ColorJson(d.panelBg);
            j["panelBorder"] = ColorJson(d.panelBorder);
            j["panelBorderThickness"] = d.panelBorderThickness;
            break;
        case 1:
            j["boxDirection"] = static_cast<unsigned>(d.boxDirection);
            j["boxSpacing"] = d.boxSpacing;
            break;
        case 2:
            // A negative count set in code is written as 0, the same lower limit the reader
            // applies.
            j["gridColumns"] = static_cast<uint32_t>(d.gridColumns < 0 ? 0 : d.gridColumns);
            j["gridHSpacing"] = d.gridHSpacing;
            j["gridVSpacing"] = d.gridVSpacing;
            break;
        case 3:
            j["text"] = d.text;
            j["textFontSize"] = d.textFontSize;
            j["textColor"] = ColorJson(d.textColor);
            break;
        case 4:
            j["progressValue"] = d.progressValue;
            j["progressBarColor"] = ColorJson(d.progressBarColor);
            j["progressBgColor"] = ColorJson(d.progressBgColor);
            break;
        case 5:
            j["imageTexturePath"] = d.imageTexturePath;
            j["imageTint"] = ColorJson(d.imageTint);
            break;
        case 6:
            j["buttonText"] = d.buttonText;
            j["buttonOnClickAction"] = d.buttonOnClickAction;
            break;
        case 7:
            j["checkboxLabel"] = d.checkboxLabel;
            j["checkboxChecked"] = d.checkboxChecked;
            break;
        case 8:
            j["sliderLabel"] = d.sliderLabel;
            j["sliderMin"] = d.sliderMin;
            j["sliderMax"] = d.sliderMax;
            j["sliderValue"] = d.sliderValue;
            break;
        case 9:
            j["textInputLabel"] = d.textInputLabel;
            j["textInputValue"] = d.textInputValue;
            j["textInputMaxLength"] = d.textInputMaxLength;
            break;
        default:
            break;
    }
    // Empty bindings and children are left out; the reader takes a missing key as none.
    if (!d.bindings.empty()) {
        Json b = Json::object();
        for (const auto& [property, value] : d.bindings) b[property] = value;
        j["bindings"] = std::move(b);
    }
    if (!d.children.empty()) {
        Json c = Json::array();
        for (const auto& child : d.children) {
            // Null entries are dropped, because a null in the file would make ReadNode refuse the
            // tree.
            if (child) c.push_back(WriteNode(*child));
        }
        j["children"] = std::move(c);
    }
    return j;
}

}  // namespace

// Every std::exception ends here, including those thrown by the JSON library. `error` may be null
// and is left untouched on success.
std::unique_ptr<WidgetDesc> WidgetDesc::FromJson(const nlohmann::json& node, std::string* error) {
    try {
        size_t count = 0;
        return ReadNode(node, 0, count);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

nlohmann::json WidgetDesc::ToJson() const { return WriteNode(*this); }

// Children held by unique_ptr rule out a plain struct copy, so each field is copied by hand.
// Unlike a trip through JSON, this also keeps the values of kinds the node does not use.
std::unique_ptr<WidgetDesc> WidgetDesc::Clone() const {
    auto copy = std::make_unique<WidgetDesc>();
    copy->name = name;
    copy->kind = kind;
    copy->bounds = bounds;
    copy->padding = padding;
    copy->margin = margin;
    copy->anchor = anchor;
    copy->visibility = visibility;
    copy->panelBg = panelBg;
    copy->panelBorder = panelBorder;
    copy->panelBorderThickness = panelBorderThickness;
    copy->boxDirection = boxDirection;
    copy->boxSpacing = boxSpacing;
    copy->gridColumns = gridColumns;
    copy->gridHSpacing = gridHSpacing;
    copy->gridVSpacing = gridVSpacing;
    copy->text = text;
    copy->textFontSize = textFontSize;
    copy->textColor = textColor;
    copy->progressValue = progressValue;
    copy->progressBarColor = progressBarColor;
    copy->progressBgColor = progressBgColor;
    copy->imageTexturePath = imageTexturePath;
    copy->imageTint = imageTint;
    copy->buttonText = buttonText;
    copy->buttonOnClickAction = buttonOnClickAction;
    copy->checkboxLabel = checkboxLabel;
    copy->checkboxChecked = checkboxChecked;
    copy->sliderLabel = sliderLabel;
    copy->sliderMin = sliderMin;
    copy->sliderMax = sliderMax;
    copy->sliderValue = sliderValue;
    copy->textInputLabel = textInputLabel;
    copy->textInputValue = textInputValue;
    copy->textInputMaxLength = textInputMaxLength;
    copy->bindings = bindings;
    copy->children.reserve(children.size());
    for (const auto& child : children) {
        // Null children are dropped, so {A, null, B} is copied as {A, B} and positions can differ
        // from the source.
        if (child) copy->children.push_back(child->Clone());
    }
    return copy;
}

std::optional<WidgetAsset> WidgetAsset::FromJson(const nlohmann::json& document, std::string* error) {
    try {
        RequireObject(document);
        WidgetAsset asset;
        asset.designWidth = ReadFloat(document, "designWidth", 1920.0f);
        asset.designHeight = ReadFloat(document, "designHeight", 1080.0f);
        size_t count = 0;
        // A document without "root" is read successfully with an empty root. A "root" that is
        // present must be a readable node, so null is refused.
        if (const auto it = document.find("root"); it != document.end()) asset.root = ReadNode(*it, 0, count);
        return asset;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

nlohmann::json WidgetAsset::ToJson() const {
    Json j;
    // Written for every asset, though FromJson does not look at it.
    j["type"] = "widget";
    j["designWidth"] = designWidth;
    j["designHeight"] = designHeight;
    if (root) j["root"] = root->ToJson();
    return j;
}

WidgetAsset WidgetAsset::CreateDefault() {
    WidgetAsset asset;
    auto root = std::make_unique<WidgetDesc>();
    root->name = "Root";
    root->kind = 0;
    root->bounds = {0.0f, 0.0f, 1920.0f, 1080.0f};
    root->panelBg = {0.05f, 0.06f, 0.1f, 0.85f};
    auto title = std::make_unique<WidgetDesc>();
    title->name = "Title";
    title->kind = 3;
    title->text = "New Widget";
    title->textFontSize = 36.0f;
    title->textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    // Bounds are absolute: 840 plus half of 240 is 960, the middle of the 1920 wide root. The
    // vertical middle is 480 + 32 = 512, a little above the root's 540.
    title->bounds = {840.0f, 480.0f, 240.0f, 64.0f};
    root->children.push_back(std::move(title));
    asset.root = std::move(root);
    return asset;
}

// The table is indexed by the kind code, so its order and the limit of 10 must follow WidgetKind.
// The result points to static text that callers do not free.
const char* WidgetKindName(uint8_t kind) {
    static constexpr const char* kNames[] = {"Panel", "Box",    "Grid",     "Text",   "ProgressBar",
                                             "Image", "Button", "Checkbox", "Slider", "TextInput"};
    return kind < 10 ? kNames[kind] : "?";
}

}  // namespace zorv::ui
