#include "verse/VerseSharedText.h"

#include <utility>

namespace zorv::verse {

SharedText::SharedText(std::string text) {
    if (!text.empty()) rep_ = new Rep{{1}, std::move(text)};
}

void SharedText::Release(Rep* rep) noexcept {
    if (rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
}

const std::string& SharedText::Empty() {
    static const std::string kEmpty;
    return kEmpty;
}

SharedText& SharedText::operator+=(std::string_view tail) {
    if (tail.empty()) return *this;
    if (rep_ && rep_->refs.load(std::memory_order_acquire) == 1) {
        rep_->text.append(tail);
        return *this;
    }
    std::string joined;
    joined.reserve(size() + tail.size());
    joined.append(str()).append(tail);
    *this = SharedText(std::move(joined));
    return *this;
}

}  // namespace zorv::verse
