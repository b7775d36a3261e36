/*
 * Gives each test an empty working folder of its own: SetUp creates it and makes it current,
 * TearDown goes back and deletes it. A fixture overriding either must call the base version, or
 * relative paths miss that folder.
 */
#pragma once
// A temporary folder that is the current folder for one test (asset paths are
// relative to it) with file helpers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zorv::editor::test {

namespace fs = std::filesystem;

class MoveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        root = fs::temp_directory_path() / ("zorv_move_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
    }
    void TearDown() override {
        // Leaves the folder before deleting it. The error code keeps a failed removal from
        // throwing.
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void Write(const fs::path& path, const std::string& text) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fs::path previous;
    fs::path root;
};

}  // namespace zorv::editor::test
