#pragma once
// Shared by the asset tests: captured log lines, a scratch folder that is
// removed afterwards, and small file helpers.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "asset/PakFormat.h"
#include "core/Log.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::asset::test {

using LogLine = zorv::test::CapturedLine;
using CapturedLog = zorv::test::CapturedLog;
// A fresh folder, removed with everything in it afterwards.
using ScratchDir = zorv::test::TempFolder;

// Makes a folder the current directory for the lifetime of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectory() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
    }

private:
    std::filesystem::path m_previous;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline ByteVector ToVector(std::string_view s) { return ByteVector(s.begin(), s.end()); }

inline std::string ToString(std::span<const std::uint8_t> v) { return std::string(v.begin(), v.end()); }

}  // namespace zorv::asset::test
