// Pak files: header, entry table and every entry read back.
#include "asset/PakArchive.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zorv::fuzz::WriteScratch("input.pak", data, size);
    zorv::asset::PakArchive pak;
    if (!pak.ReadPakFile(path)) return 0;
    for (const std::string& name : pak.ListEntries()) (void)pak.ReadPakEntry(name);
    return 0;
}
