// The server identity file: the input as the file's bytes, read by the start-up reader.
#include <cstdint>

#include "net/ServerIdentity.h"
#include "net/ServerIdentityFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zorv::fuzz::WriteScratch("server_identity.key", data, size);
    zorv::net::ServerIdentity identity;
    const zorv::net::IdentityFileStatus status = zorv::net::ReadServerIdentityFile(path, identity);
    if (status == zorv::net::IdentityFileStatus::Loaded && !identity.valid)
        zorv::fuzz::Broken("a loaded identity has no key pair");
    return 0;
}
