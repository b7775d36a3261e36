#pragma once
// The text of a verse String value: one pointer to an immutable, reference
// counted string, so copying a value copies a pointer. Empty text holds none.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace zorv::verse {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text);
    SharedText(const char* text) : SharedText(std::string(text)) {}
    SharedText(const SharedText& o) noexcept : rep_(o.rep_) {
        if (rep_) rep_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
    SharedText& operator=(const SharedText& o) noexcept {
        if (o.rep_) o.rep_->refs.fetch_add(1, std::memory_order_relaxed);
        Drop();
        rep_ = o.rep_;
        return *this;
    }
    SharedText& operator=(SharedText&& o) noexcept {
        if (this != &o) {
            Drop();
            rep_ = o.rep_;
            o.rep_ = nullptr;
        }
        return *this;
    }
    ~SharedText() { Drop(); }

    bool empty() const { return rep_ == nullptr; }
    size_t size() const { return rep_ ? rep_->text.size() : 0; }
    const std::string& str() const { return rep_ ? rep_->text : Empty(); }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    void clear() noexcept { Drop(); }
    // Appends in place while this value is the text's only holder; a shared
    // text is copied first, so other values keep theirs.
    SharedText& operator+=(std::string_view tail);

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.rep_ == b.rep_ || a.str() == b.str(); }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend std::string operator+(const SharedText& a, std::string_view b) { return std::string(a.str()).append(b); }
    friend std::string operator+(std::string_view a, const SharedText& b) { return std::string(a).append(b.str()); }
    friend std::string operator+(const char* a, const SharedText& b) { return std::string(a).append(b.str()); }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

private:
    struct Rep {
        std::atomic<uint32_t> refs{1};
        std::string text;
    };
    static const std::string& Empty();
    // Out of line: values are destroyed all over the VM, which should not
    // carry the freeing code at every site.
    [[gnu::noinline]] static void Release(Rep* rep) noexcept;
    void Drop() noexcept {
        if (rep_) Release(rep_);
        rep_ = nullptr;
    }

    Rep* rep_ = nullptr;
};

}  // namespace zorv::verse
