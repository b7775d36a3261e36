/*
 * Keeps a per-thread stack of exempt paths, linked through m_outer: the constructor pushes, the
 * destructor pops, and Covers walks from the innermost outward. Instances must therefore end in
 * reverse order, on the thread that made them.
 */
#include "asset/EngineOwnFile.h"

#include <algorithm>

#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

thread_local const EngineOwnFile* t_innermostOwnFile = nullptr;

}  // namespace

EngineOwnFile::EngineOwnFile(std::string_view path) : m_path(path), m_outer(t_innermostOwnFile) {
    std::replace(m_path.begin(), m_path.end(), '\\', '/');
    t_innermostOwnFile = this;
}

EngineOwnFile::~EngineOwnFile() { t_innermostOwnFile = m_outer; }

bool EngineOwnFile::Covers(std::string_view path) {
    for (const EngineOwnFile* file = t_innermostOwnFile; file; file = file->m_outer) {
        const std::string& own = file->m_path;
        if (own == path) return true;
        // For own "Saved" and path "Saved/a", cut is 6 and path[5] must be '/', so "Saved2/a"
        // fails.
        const std::size_t cut = own.ends_with('/') ? own.size() : own.size() + 1;
        if (!own.empty() && path.size() > cut && path.starts_with(own) && path[cut - 1] == '/' &&
            platform::IsContainedRelativePath(path.substr(cut)))
            return true;
    }
    return false;
}

}  // namespace zorv::asset
