// Prefab documents, instantiated into a world.
#include "tests/fuzz/FuzzSupport.h"
#include "world/DocumentFiles.h"
#include "world/Prefab.h"
#include "world/World.h"

namespace {
// Keeps the input where the file hooks can reach it, instantiates it as a prefab and, if a valid
// root results, reverts that instance.
std::string g_document;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::core;
    using zorv::EntityID;
    g_document.assign(reinterpret_cast<const char*>(data), size);
    // The path is ignored, so whatever file is asked for exists and holds the input.
    SetDocumentFileHooks([](const std::string&, std::uint64_t) -> std::optional<std::string> { return g_document; },
                         [](const std::string&) { return true; });
    World world;
    const EntityID root = InstantiatePrefab(world, "input.prefab");
    if (root.IsValid()) (void)RevertPrefabInstance(world, root);
    return 0;
}
