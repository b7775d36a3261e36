// The font file is placed into the program by the assembler at build time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/UIFontChoice.h"

#define ZORV_STR2(x) #x
#define ZORV_STR(x) ZORV_STR2(x)

// .incbin copies the file's bytes unchanged between the two labels. .previous returns to the
// section in use before, or what the compiler emits next would land in .rodata.
__asm__(".section .rodata\n"
        ".global zorv_ui_builtin_font_begin\n"
        ".global zorv_ui_builtin_font_end\n"
        ".balign 16\n"
        "zorv_ui_builtin_font_begin:\n"
        ".incbin \"" ZORV_UI_FONT_FILE "\"\n"
        "zorv_ui_builtin_font_end:\n"
        ".previous\n");

// C linkage keeps the names unmangled, so they match the assembler labels.
extern "C" const uint8_t zorv_ui_builtin_font_begin[];
extern "C" const uint8_t zorv_ui_builtin_font_end[];

namespace zorv::ui {

std::string_view GetBuiltinFontName() { return ZORV_UI_FONT_NAME; }
const uint8_t* GetBuiltinFontData() { return zorv_ui_builtin_font_begin; }
// The end label sits right behind the last byte, so the difference is the exact file size.
size_t GetBuiltinFontSize() { return static_cast<size_t>(zorv_ui_builtin_font_end - zorv_ui_builtin_font_begin); }

}  // namespace zorv::ui
