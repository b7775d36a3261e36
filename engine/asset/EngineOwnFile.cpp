#include "asset/EngineOwnFile.h"

#include <algorithm>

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
    for (const EngineOwnFile* file = t_innermostOwnFile; file; file = file->m_outer)
        if (file->m_path == path) return true;
    return false;
}

}  // namespace zorv::asset
