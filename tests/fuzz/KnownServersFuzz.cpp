// The client's known_servers.txt: the input as the file's bytes, loaded and looked up.
#include <cstdint>

#include "net/KnownServers.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zorv::fuzz::WriteScratch("known_servers.txt", data, size);
    zorv::net::KnownServers known(path);
    if (known.Load()) (void)known.Find("127.0.0.1:7777");
    return 0;
}
