#include "platform/Clipboard.h"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>

#include "platform/private/SdlFailure.h"

namespace zorv::platform {

namespace {

// SDL answers "no text" both for an empty clipboard and for a failure; only a
// fresh error message tells them apart.
bool HasTextOrReport() {
    SDL_ClearError();
    if (SDL_HasClipboardText()) return true;
    if (const char* why = SDL_GetError(); why && *why) detail::ReportSdlFailure("SDL_HasClipboardText");
    return false;
}

}  // namespace

std::optional<std::string> GetClipboardText() {
    if (!HasTextOrReport()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) {
        detail::ReportSdlFailure("SDL_GetClipboardText");
        return std::nullopt;
    }
    std::string out(text);
    SDL_free(text);
    return out;
}

bool HasClipboardText() { return HasTextOrReport(); }

bool SetClipboardText(const std::string& text) {
    if (!SDL_SetClipboardText(text.c_str())) {
        detail::ReportSdlFailure("SDL_SetClipboardText");
        return false;
    }
    return true;
}

}  // namespace zorv::platform
