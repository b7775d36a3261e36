/*
 * Prints SDL's latest error for the calling thread as one stderr line.
 */
#include "platform/private/SdlFailure.h"

#include <cstdio>

#include <SDL3/SDL_error.h>

namespace zorv::platform::detail {

// Call it right after the failure and on the same thread, before another SDL call replaces the
// message.
void ReportSdlFailure(const char* operation) {
    const char* why = SDL_GetError();
    std::fprintf(stderr, "[PAL] %s: %s\n", operation, (why && *why) ? why : "unknown error");
}

}  // namespace zorv::platform::detail
