/*
 * Creates a uniquely named directory and lets a test plant and inspect files in it by relative
 * path, while the service under test works on the same directory through Root().
 */
#pragma once
// A temporary root folder for the local services of one test, removed after.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace zorv::test {

class LocalServiceFolder {
public:
    LocalServiceFolder() {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("zorv_online_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(root);
    }
    ~LocalServiceFolder() {
        std::error_code ec;
        // Gives the owner full rights on the root again, in case a test took them away, since
        // removal needs them.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root, ec);
    }
    std::string Root() const { return root.string(); }
    void Put(const std::string& relative, const std::string& content) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const {
        // A file that cannot be opened reads as empty text; Exists tells a missing file from an
        // empty one.
        std::ifstream in(root / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(root / relative); }

    std::filesystem::path root;
};

}  // namespace zorv::test
