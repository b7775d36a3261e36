#pragma once
// The text of a verse String value: immutable once shared and reference
// counted, so copying a value copies a pointer. Empty text has no record.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::verse {

struct SharedText {
    std::atomic<uint32_t> refs{1};
    std::string text;

    // Null for empty text.
    static SharedText* Make(std::string text);
    static void Retain(SharedText* t) noexcept { t->refs.fetch_add(1, std::memory_order_relaxed); }
    // Out of line: values are destroyed all over the VM, which should not
    // carry the freeing code at every site.
    [[gnu::noinline]] static void Release(SharedText* t) noexcept;
    // t (may be null) with tail appended; the caller's reference to t passes to
    // the result. Grows in place while the caller is its only holder; a shared
    // text is copied, so its other holders keep theirs.
    static SharedText* Append(SharedText* t, std::string_view tail);
};

}  // namespace zorv::verse
