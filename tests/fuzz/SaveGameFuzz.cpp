// Save slots as a player's folder may hold them, read in the service's binary
// form and as the engine's scene JSON: the listing offers exactly the slots
// that load, and a refused slot leaves the world as it was.
#include <string>
#include <string_view>

#include "gameplay/SaveSystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "world/SceneFile.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv;
    gameplay::SaveSystem& saves = gameplay::SaveSystem::Get();
    static const bool ready = [&saves] {
        saves.SetSaveDirectory((fuzz::ScratchFolder() / "SaveGames").string());
        return true;
    }();
    (void)ready;
    (void)fuzz::WriteScratch("SaveGames/slot.sav", data, size);
    for (const bool json : {false, true}) {
        if (json) {
            saves.SetBackends(
                {},
                [](core::World& w, const std::string& path, std::string_view bytes) {
                    return core::ClearAndLoadSceneText(w, bytes, path);
                },
                [](std::string_view bytes) { return core::SceneTextProblem(bytes); });
        } else {
            saves.SetBackends({}, {}, {});
        }
        const bool listed = !saves.ListSlots().empty();
        core::World world;
        (void)world.CreateEntity();
        const bool loaded = saves.LoadFromSlot(world, "slot");
        if (loaded != listed) fuzz::Broken("the listing and the load disagree about a slot");
        if (!loaded && world.GetEntityCount() != 1) fuzz::Broken("a refused save changed the world");
    }
    return 0;
}
