#pragma once
// The engine licence and the notices of the components the engine is built
// with, held in the program: the packager writes both beside every packaged game.

#include <string_view>

namespace zorv::app {

std::string_view GetEngineLicenseText();
std::string_view GetNoticesText();

}  // namespace zorv::app
