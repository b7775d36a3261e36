#pragma once
// Lays out only the visible rows of a long list of equal-height rows: Begin
// skips the rows above the view as empty space, End the rows below it.

#include <cstdint>

namespace zorv::ui {

class Gui;

struct ListClipper {
    int32_t itemCount = 0;
    float itemHeight = 0.0f;  // every row, spacing included
    int32_t displayStart = 0;
    int32_t displayEnd = 0;

    // The caller then lays out rows displayStart .. displayEnd - 1.
    void Begin(Gui& gui);
    void End(Gui& gui);
};

}  // namespace zorv::ui
