#include "asset/ContentDocumentScope.h"

namespace zorv::asset {
namespace {

thread_local const ContentDocumentScope* t_innermost = nullptr;

}  // namespace

ContentDocumentScope::ContentDocumentScope(std::string_view document) : m_document(document), m_outer(t_innermost) {
    t_innermost = this;
}

ContentDocumentScope::~ContentDocumentScope() { t_innermost = m_outer; }

std::string_view ContentDocumentScope::Current() { return t_innermost ? std::string_view(t_innermost->m_document) : std::string_view(); }

}  // namespace zorv::asset
