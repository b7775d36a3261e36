/*
 * Keeps one SDL system cursor per shape, created on first use and reused from a process-wide
 * cache, and remembers which shape SDL last accepted.
 */
#include "platform/MouseCursor.h"

#include "platform/private/MouseCursorCache.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_mouse.h>

#include <array>

namespace zorv::platform {
namespace {

struct CursorCache {
    std::array<SDL_Cursor*, kMouseCursorCount> cursors{};
    MouseCursor current = MouseCursor::Arrow;
};

CursorCache& Cache() {
    static CursorCache cache;
    return cache;
}

SDL_SystemCursor SystemCursorFor(MouseCursor shape) {
    switch (shape) {
    case MouseCursor::Move: return SDL_SYSTEM_CURSOR_MOVE;
    case MouseCursor::ResizeEW: return SDL_SYSTEM_CURSOR_EW_RESIZE;
    case MouseCursor::ResizeNS: return SDL_SYSTEM_CURSOR_NS_RESIZE;
    case MouseCursor::ResizeNWSE: return SDL_SYSTEM_CURSOR_NWSE_RESIZE;
    case MouseCursor::ResizeNESW: return SDL_SYSTEM_CURSOR_NESW_RESIZE;
    case MouseCursor::Arrow: break;
    }
    return SDL_SYSTEM_CURSOR_DEFAULT;
}

} // namespace

void SetMouseCursor(MouseCursor shape) {
    CursorCache& cache = Cache();
    const auto index = static_cast<std::size_t>(shape);
    // The range test must stay ahead of the array access: a value such as 6 cast to the enum would
    // index past the last slot.
    if (shape == cache.current || SDL_WasInit(SDL_INIT_VIDEO) == 0 || index >= cache.cursors.size()) return;
    SDL_Cursor*& cursor = cache.cursors[index];
    if (!cursor) cursor = SDL_CreateSystemCursor(SystemCursorFor(shape));
    if (!cursor) return;
    // `current` moves only on success, so a failed request is tried again next time and not
    // skipped as already set.
    if (SDL_SetCursor(cursor)) cache.current = shape;
}

MouseCursor GetMouseCursor() { return Cache().current; }

namespace detail {

// Forgets the pointers without destroying the cursors; the next SetMouseCursor for a shape creates
// its cursor anew.
void ResetMouseCursorCache() {
    CursorCache& cache = Cache();
    cache.cursors.fill(nullptr);
    cache.current = MouseCursor::Arrow;
}

} // namespace detail
} // namespace zorv::platform
