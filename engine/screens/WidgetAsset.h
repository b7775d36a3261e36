#pragma once
// A designed widget tree as stored in a ".zorvwidget" JSON file: one record per
// node carrying the values of every kind, of which only its own kind's are used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/DocumentBounds.h"
#include "ui/UIDrawContext.h"

namespace zorv::ui {

// Deeper trees are refused: a hostile file must not run the reader out of stack.
inline constexpr uint32_t kMaxWidgetFileDepth = 128;
// More nodes are refused too: a small file of empty children must not exhaust memory.
inline constexpr size_t kMaxWidgetFileNodes = 65536;
// A widget file's text: a level of widgets is an object and its children
// array, with room for the members around them; a node of every field written
// out takes some dozens of values and under a kilobyte.
inline constexpr core::DocumentBounds kWidgetDocumentBounds{
    .maxBytes = 64ull << 20, .maxDepth = 2 * static_cast<int>(kMaxWidgetFileDepth) + 16, .maxValues = kMaxWidgetFileNodes * 64};

struct WidgetDesc {
    std::string name = "Widget";
    uint8_t kind = 0;
    std::array<float, 4> bounds{0.0f, 0.0f, 100.0f, 30.0f};  // x, y, width, height
    std::array<float, 4> padding{};                          // top, right, bottom, left
    std::array<float, 4> margin{};
    uint8_t anchor = 0;
    uint8_t visibility = 0;
    Color panelBg{0.0f, 0.0f, 0.0f, 0.0f};
    Color panelBorder{1.0f, 1.0f, 1.0f, 1.0f};
    float panelBorderThickness = 0.0f;
    uint8_t boxDirection = 0;
    float boxSpacing = 0.0f;
    int32_t gridColumns = 2;
    float gridHSpacing = 0.0f;
    float gridVSpacing = 0.0f;
    std::string text;
    float textFontSize = 16.0f;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    float progressValue = 0.0f;
    Color progressBarColor{0.0f, 1.0f, 0.0f, 1.0f};
    Color progressBgColor{0.2f, 0.2f, 0.2f, 1.0f};
    std::string imageTexturePath;
    Color imageTint{1.0f, 1.0f, 1.0f, 1.0f};
    std::string buttonText = "Button";
    std::string buttonOnClickAction;  // run as console commands by the file's owner
    std::string checkboxLabel = "Checkbox";
    bool checkboxChecked = false;
    std::string sliderLabel = "Slider";
    float sliderMin = 0.0f;
    float sliderMax = 1.0f;
    float sliderValue = 0.0f;
    std::string textInputLabel;
    std::string textInputValue;
    uint32_t textInputMaxLength = 256;
    std::unordered_map<std::string, std::string> bindings;  // property -> template
    std::vector<std::unique_ptr<WidgetDesc>> children;

    // Null with the cause in `error` when the node or a field has the wrong
    // JSON type, the tree is nested deeper than kMaxWidgetFileDepth or holds
    // more than kMaxWidgetFileNodes nodes.
    static std::unique_ptr<WidgetDesc> FromJson(const nlohmann::json& node, std::string* error = nullptr);
    nlohmann::json ToJson() const;
    std::unique_ptr<WidgetDesc> Clone() const;
};

struct WidgetAsset {
    // Empty with the cause in `error` when a node cannot be read (see WidgetDesc::FromJson).
    static std::optional<WidgetAsset> FromJson(const nlohmann::json& document, std::string* error = nullptr);
    nlohmann::json ToJson() const;
    static WidgetAsset CreateDefault();
    void SetRoot(std::unique_ptr<WidgetDesc> newRoot) { root = std::move(newRoot); }

    std::unique_ptr<WidgetDesc> root;
    float designWidth = 1920.0f;
    float designHeight = 1080.0f;
};

// "Panel" .. "TextInput"; "?" for other codes.
const char* WidgetKindName(uint8_t kind);

}  // namespace zorv::ui
