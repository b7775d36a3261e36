#pragma once
// What ties an ELF file to its debug information: its GNU build id (the
// identity debuggers and minidump readers match modules by) and whether it
// carries DWARF itself. Read from the file's section table; every offset is
// checked against the file's size, so a damaged file gives "not valid".

#include <string>
#include <string_view>

namespace zorv::platform {

struct ElfDebugIdentity {
    std::string buildId;        // the raw bytes of the NT_GNU_BUILD_ID note
    bool hasDebugInfo = false;  // a ".debug_info" section with contents
    bool valid = false;         // a 64-bit little-endian ELF with a build id
};

ElfDebugIdentity ReadElfDebugIdentity(std::string_view path);

}  // namespace zorv::platform
