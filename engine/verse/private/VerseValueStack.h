#pragma once
// The machine's value stack: slots stay constructed above the top and are
// reused, so pushing a value neither allocates nor builds a new record.

#include <cstddef>
#include <memory>
#include <utility>

#include "verse/VerseValue.h"

namespace zorv::verse {

class ValueStack {
public:
    size_t size() const { return size_; }
    Value& back() { return data_[size_ - 1]; }
    Value& operator[](size_t i) { return data_[i]; }
    Value* end() { return data_.get() + size_; }
    Value* data() { return data_.get(); }
    size_t capacity() const { return capacity_; }
    // For a caller that moved the top itself; every slot above n must be released.
    void SetSize(size_t n) { size_ = n; }

    [[gnu::always_inline]] void push_back(const Value& v) {
        if (size_ == capacity_) {
            GrowAndPush(Value(v));  // v may live in the storage that Grow moves
            return;
        }
        Value& slot = data_[size_++];
        if (!v.items && !v.HasText()) {
            // Scalars only: the released slot holds no text or storage to replace.
            slot.kind = v.kind;
            slot.intValue = v.intValue;
            slot.classIndex = v.classIndex;
        } else {
            slot = v;
        }
    }
    [[gnu::always_inline]] void push_back(Value&& v) {
        if (size_ == capacity_) {
            GrowAndPush(std::move(v));
            return;
        }
        data_[size_++] = std::move(v);
    }
    void emplace_back() {
        if (size_ == capacity_) Grow();
        data_[size_++].kind = ValueKind::Void;
    }
    [[gnu::always_inline]] void pop_back() { Release(data_[--size_]); }
    // Only ever shrinks: drops every value above n.
    void resize(size_t n) {
        while (size_ > n) pop_back();
    }

    // A slot above the top keeps no text and no storage alive.
    [[gnu::always_inline]] static void Release(Value& v) {
        if (v.items) v.items.reset();
        v.DropText();
    }
    // Doubles the capacity, moving the slots below the top.
    [[gnu::noinline]] void Grow() {
        const size_t capacity = capacity_ ? capacity_ * 2 : 256;
        auto data = std::make_unique<Value[]>(capacity);
        for (size_t i = 0; i < size_; ++i) data[i] = std::move(data_[i]);
        data_ = std::move(data);
        capacity_ = capacity;
    }

private:
    [[gnu::noinline]] void GrowAndPush(Value v) {
        Grow();
        data_[size_++] = std::move(v);
    }

    std::unique_ptr<Value[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace zorv::verse
