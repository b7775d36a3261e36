// A scratch working folder for project-creation tests: the test runs inside it,
// user data goes to its "user" folder, and everything is removed afterwards.

#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "project/ProjectManager.h"

namespace zorv::test {

struct ProjectScratchFolder {
    void Enter(const std::string& prefix) {
        root = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        ::setenv("ZORV_USER_DATA_ROOT", (root / "user").c_str(), 1);
    }
    void Leave() {
        editor::ProjectManager::Get().Close();
        std::filesystem::current_path(previous);
        ::unsetenv("ZORV_USER_DATA_ROOT");
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root, previous;
};

}  // namespace zorv::test
