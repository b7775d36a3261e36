#pragma once
// miniaudio's declarations for the audio library's own sources; its one
// implementation unit is MiniaudioImplementation.cpp.

#include <miniaudio.h>
