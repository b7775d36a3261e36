// Project files (.zorvproj): read as the engine opens them, and written back.
#include "project/ProjectManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zorv::fuzz::WriteScratch("input.zorvproj", data, size);
    zorv::editor::ProjectInfo info;
    (void)zorv::editor::ProjectManager::ReadProjectFile(path, info);
    return 0;
}
