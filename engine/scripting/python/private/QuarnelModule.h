#pragma once
// The quarnel module's initialisation function and the world it reads.

#include <Python.h>

namespace zorv::core {
class World;
}

namespace zorv::scripting {

PyObject* InitQuarnelModule();
core::World*& BoundWorld();

}  // namespace zorv::scripting
