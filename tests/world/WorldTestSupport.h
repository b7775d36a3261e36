#pragma once
// World test helpers: fixture paths and whole-file reads and writes; log capture
// and scratch folders come from the shared test helpers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::test {

// A fresh folder under the system temp folder, removed afterwards.
using ScratchDir = TempFolder;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string Fixture(const std::string& rel) { return std::string(ZORV_TEST_FIXTURES) + "/world/" + rel; }

}  // namespace zorv::test
