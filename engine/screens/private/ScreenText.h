#pragma once
// A text child of a screen's box, laid out by its parent: the title and
// message lines of the splash and game-over screens.

#include <memory>
#include <string>
#include <utility>

#include "screens/ContentWidgets.h"

namespace zorv::screens::detail {

inline ui::TextWidget* AddText(ui::Widget& parent, const char* name, std::string text, float size,
                               const ui::Color& color) {
    auto* node = static_cast<ui::TextWidget*>(parent.AddChild(std::make_unique<ui::TextWidget>(std::move(text), name)));
    node->textFontSize = size;
    node->textColor = color;
    return node;
}

}  // namespace zorv::screens::detail
