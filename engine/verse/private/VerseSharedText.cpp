/*
 * Creates, extends and releases heap strings shared through an atomic reference count, with a null
 * pointer standing for empty text.
 */
#include "verse/VerseSharedText.h"

#include <utility>

namespace zorv::verse {

SharedText* SharedText::Make(std::string text) {
    if (text.empty()) return nullptr;
    return new SharedText{{1}, std::move(text)};
}

void SharedText::Release(SharedText* t) noexcept {
    if (t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete t;
}

// Consumes the caller's reference to t. A sole owner grows in place; otherwise the joined copy is
// built before releasing t, which tail may point into.
SharedText* SharedText::Append(SharedText* t, std::string_view tail) {
    if (tail.empty()) return t;
    if (!t) return Make(std::string(tail));
    if (t->refs.load(std::memory_order_acquire) == 1) {
        t->text.append(tail);  // tail may lie in this text: append copes
        return t;
    }
    std::string joined;
    joined.reserve(t->text.size() + tail.size());
    joined.append(t->text).append(tail);
    SharedText* result = Make(std::move(joined));
    Release(t);
    return result;
}

}  // namespace zorv::verse
