#pragma once
// A file the engine wrote for itself outside the project (a play snapshot, a
// quick save under Saved/, a scratch folder), read back through the content
// readers: for as long as this lives, that path, and for a folder every normal
// path below it, is not held to the open project's (or pak's) rule on this
// thread. Content never names one; every other path it reads is.

#include <string>
#include <string_view>

namespace zorv::asset {

class EngineOwnFile {
public:
    explicit EngineOwnFile(std::string_view path);
    ~EngineOwnFile();
    EngineOwnFile(const EngineOwnFile&) = delete;
    EngineOwnFile& operator=(const EngineOwnFile&) = delete;

    // Whether `path` ('/' separators) is one the engine is reading back here,
    // or lies below one without a "..", "." or empty element.
    static bool Covers(std::string_view path);

private:
    std::string m_path;
    const EngineOwnFile* m_outer;
};

}  // namespace zorv::asset
