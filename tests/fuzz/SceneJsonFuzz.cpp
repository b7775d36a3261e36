// Scene documents: a scene that loads must save to a document that loads again
// (the fault of numbers beyond the float range written back as null).
#include <nlohmann/json.hpp>

#include "tests/fuzz/FuzzSupport.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace {
std::string g_documents[2];
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::core;
    using zorv::EntityID;
    using zorv::WorldSettings;
    g_documents[0].assign(reinterpret_cast<const char*>(data), size);
    SetDocumentFileHooks([](const std::string& path, std::uint64_t) -> std::optional<std::string> { return g_documents[path == "b"]; },
                         [](const std::string&) { return true; });
    World world;
    if (!LoadScene(world, "a")) return 0;
    nlohmann::json entities = nlohmann::json::array();
    world.Each<zorv::Transform>([&](EntityID e, zorv::Transform&) { entities.push_back(EntityToJson(world, e)); });
    nlohmann::json document = {{"version", 2}, {"entities", entities}};
    if (world.HasResource<WorldSettings>()) document["worldSettings"] = WorldSettingsToJson(world.GetOrAddResource<WorldSettings>());
    g_documents[1] = DumpDocument(document, -1);
    World again;
    if (!LoadScene(again, "b")) zorv::fuzz::Broken("a loaded scene, written back, does not load");
    return 0;
}
