// The single translation unit that compiles miniaudio itself.
#define MINIAUDIO_IMPLEMENTATION
#include <miniaudio.h>
