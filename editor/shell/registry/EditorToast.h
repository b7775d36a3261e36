#pragma once
// A small coloured notice in the bottom-right corner that fades out.

#include <cstdint>
#include <string>

namespace zorv::editor {

enum class ToastKind : int32_t { Info = 0, Success = 1, Warning = 2, Error = 3 };

struct EditorToast {
    std::string text;
    int32_t kind = 0;
    float secondsLeft = 0.0f;
    float duration = 0.0f;
};

}  // namespace zorv::editor
