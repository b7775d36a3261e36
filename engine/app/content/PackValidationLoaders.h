#pragma once
// The engine's own loaders as the content-pack validator runs them.

#include "asset/PackValidator.h"

namespace zorv::app {

asset::PackLoaders MakePackValidationLoaders();

}  // namespace zorv::app
