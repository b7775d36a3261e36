#pragma once
// Names the document whose content runs or loads on this thread (a script, a
// blueprint, a material), so a file it names that is refused can say who named it.

#include <string>
#include <string_view>

namespace zorv::asset {

class ContentDocumentScope {
public:
    explicit ContentDocumentScope(std::string_view document);
    ~ContentDocumentScope();
    ContentDocumentScope(const ContentDocumentScope&) = delete;
    ContentDocumentScope& operator=(const ContentDocumentScope&) = delete;

    // The innermost document of this thread; empty outside every scope.
    static std::string_view Current();

private:
    std::string m_document;
    const ContentDocumentScope* m_outer;
};

}  // namespace zorv::asset
