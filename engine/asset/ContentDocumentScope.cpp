/*
 * Keeps a per-thread stack of document names, linked through the scope objects themselves, so
 * scopes must end in reverse order on the thread that opened them.
 */
#include "asset/ContentDocumentScope.h"

namespace zorv::asset {
namespace {

thread_local const ContentDocumentScope* t_innermostDocument = nullptr;

}  // namespace

ContentDocumentScope::ContentDocumentScope(std::string_view document) : m_document(document), m_outer(t_innermostDocument) {
    t_innermostDocument = this;
}

ContentDocumentScope::~ContentDocumentScope() { t_innermostDocument = m_outer; }

// The view points into the innermost scope's string and must not outlive that scope.
std::string_view ContentDocumentScope::Current() { return t_innermostDocument ? std::string_view(t_innermostDocument->m_document) : std::string_view(); }

}  // namespace zorv::asset
