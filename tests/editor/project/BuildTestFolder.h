/*
 * Gives each object a directory of its own, made by the constructor and deleted with all its
 * contents by the destructor. Paths go in relative to it and come out in full.
 */
#pragma once
// A temporary folder for the build tests, removed with the test; small
// helpers to put files into it and read them back.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace zorv::editor::test {

class BuildTestFolder {
public:
    BuildTestFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side, the counter the objects
        // within one: the first in process 41 gets zorv_build_test_41_0.
        m_root = std::filesystem::temp_directory_path() /
                 ("zorv_build_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so an ended run may have left a folder of this name.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    ~BuildTestFolder() {
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    BuildTestFolder(const BuildTestFolder&) = delete;
    BuildTestFolder& operator=(const BuildTestFolder&) = delete;

    std::string Path(const std::string& relative = {}) const {
        return relative.empty() ? m_root.string() : (m_root / relative).string();
    }
    std::string Put(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    // A file that cannot be opened reads as an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_root;
};

}  // namespace zorv::editor::test
