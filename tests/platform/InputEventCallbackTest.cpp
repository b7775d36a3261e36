/*
 * Checks that ScalePointerEventForDensity multiplies pointer coordinates by the density, directly
 * in the SDL event it is given. Wheel amounts and key events must come out unchanged, and so must
 * relative motion when the relative flag is set.
 */
#include "platform/Input.h"
#include "platform/InputEventCallback.h"
#include "platform/Window.h"

#include <SDL3/SDL_events.h>

#include <gtest/gtest.h>

namespace zorv::platform {
namespace {

// The four values differ, so a mix-up between fields shows in the results.
SDL_Event Motion() {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    e.motion.xrel = 3;
    e.motion.yrel = 4;
    return e;
}

TEST(ScalePointerEventForDensity, ScalesPointerCoordinatesOnly) {
    struct Case {
        const char* label;
        float density;
        bool relative;
        float x, y, xrel, yrel;
    };
    const Case cases[] = {
        {"density 1 untouched", 1.0f, false, 10, 20, 3, 4},
        {"density 2", 2.0f, false, 20, 40, 6, 8},
        {"relative mode keeps raw motion", 2.0f, true, 20, 40, 3, 4},
        {"fractional density", 1.5f, false, 15, 30, 4.5f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row needs a new event because the call changes it in place.
        SDL_Event e = Motion();
        ScalePointerEventForDensity(e, c.density, c.relative);
        EXPECT_FLOAT_EQ(e.motion.x, c.x);
        EXPECT_FLOAT_EQ(e.motion.y, c.y);
        EXPECT_FLOAT_EQ(e.motion.xrel, c.xrel);
        EXPECT_FLOAT_EQ(e.motion.yrel, c.yrel);
    }

    for (SDL_EventType type : {SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_EVENT_MOUSE_BUTTON_UP}) {
        SDL_Event b{};
        b.type = type;
        b.button.x = 5;
        b.button.y = 6;
        // The relative flag is true here, yet the position still doubles from 5 to 10; the flag
        // holds back only motion deltas.
        ScalePointerEventForDensity(b, 2.0f, true);
        EXPECT_FLOAT_EQ(b.button.x, 10);
        EXPECT_FLOAT_EQ(b.button.y, 12);
    }

    SDL_Event w{};
    w.type = SDL_EVENT_MOUSE_WHEEL;
    w.wheel.y = 1;
    w.wheel.mouse_x = 7;
    w.wheel.mouse_y = 8;
    ScalePointerEventForDensity(w, 2.0f, false);
    EXPECT_FLOAT_EQ(w.wheel.mouse_x, 14);
    EXPECT_FLOAT_EQ(w.wheel.mouse_y, 16);
    EXPECT_FLOAT_EQ(w.wheel.y, 1) << "the wheel amount is not a coordinate";

    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.scancode = SDL_SCANCODE_A;
    // SDL_Event is a union, so scaling pointer fields without looking at the type could overwrite
    // the scancode.
    ScalePointerEventForDensity(key, 2.0f, false);
    EXPECT_EQ(key.key.scancode, SDL_SCANCODE_A);
}

} // namespace
} // namespace zorv::platform
