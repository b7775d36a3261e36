#pragma once
// Natives through which verse creates, destroys, counts and places entities of
// one world. Entity handles are the 64 bits of an EntityID as an int.

#include "verse/VerseNativeRegistry.h"

namespace zorv::core {
class World;
}

namespace zorv::verse {

// The world must outlive every registry and VM holding these natives.
void RegisterEcsBindings(NativeRegistry& registry, core::World& world);

}  // namespace zorv::verse
