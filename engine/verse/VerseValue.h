#pragma once
// The one runtime value of verse: a tagged record whose Object, Array and Map
// storage is shared by reference counting. Used on the thread that runs the VM.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verse/VerseSharedText.h"

namespace zorv::verse {

enum class ValueKind : uint8_t {
    Int = 0,
    Float = 1,
    Logic = 2,
    String = 3,
    Void = 4,
    Object = 5,
    Array = 6,
    Map = 7,
};

struct Value {
    ValueKind kind = ValueKind::Void;
    uint32_t classIndex = 0;
    // The payload of the kind: only the member the kind names is read. A Logic
    // writes all eight bytes as 0 or 1, so copying intValue copies any payload.
    union {
        int64_t intValue = 0;
        double floatValue;
        bool logicValue;
        SharedText* text;  // a String's; null for empty text
    };
    std::shared_ptr<std::vector<Value>> items;  // Object fields, Array elements, Map key/value pairs

    Value() = default;
    // Only a String's text is counted: copies of numbers touch no count.
    Value(const Value& o) noexcept : kind(o.kind), classIndex(o.classIndex), intValue(o.intValue), items(o.items) {
        if (HasText()) SharedText::Retain(text);
    }
    Value(Value&& o) noexcept
        : kind(o.kind), classIndex(o.classIndex), intValue(o.intValue), items(std::move(o.items)) {
        if (o.kind == ValueKind::String) o.text = nullptr;
    }
    // o may live in storage this value's old items keep alive: it is read in
    // full before they are released.
    Value& operator=(const Value& o) noexcept {
        if (this != &o) {
            Value copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this == &o) return *this;
        SharedText* old = HasText() ? text : nullptr;
        kind = o.kind;
        classIndex = o.classIndex;
        intValue = o.intValue;
        if (o.kind == ValueKind::String) o.text = nullptr;
        items = std::move(o.items);
        if (old) SharedText::Release(old);
        return *this;
    }
    ~Value() {
        if (HasText()) SharedText::Release(text);
    }

    bool HasText() const { return kind == ValueKind::String && text; }
    // A String's text; empty for every other kind.
    const std::string& Text() const { return HasText() ? text->text : EmptyText(); }
    size_t TextSize() const { return HasText() ? text->text.size() : 0; }
    // Appends to a String's text; values sharing the text keep theirs. Other
    // kinds have no text to append to: their payload stays.
    void AppendText(std::string_view tail) {
        if (kind == ValueKind::String) text = SharedText::Append(text, tail);
    }
    // Leaves a String with empty text; other kinds hold none.
    void DropText() noexcept {
        if (HasText()) {
            SharedText::Release(text);
            text = nullptr;
        }
    }

    static Value MakeVoid() { return Value{}; }
    static Value MakeInt(int64_t v) {
        Value r;
        r.kind = ValueKind::Int;
        r.intValue = v;
        return r;
    }
    static Value MakeFloat(double v) {
        Value r;
        r.kind = ValueKind::Float;
        r.floatValue = v;
        return r;
    }
    static Value MakeLogic(bool v) {
        Value r;
        r.kind = ValueKind::Logic;
        r.intValue = v ? 1 : 0;
        return r;
    }
    static Value MakeString(std::string text);
    static Value MakeArray(std::vector<Value> elements);
    static Value MakeMap(std::vector<Value> alternatingKeysAndValues);
    static Value MakeObject(uint32_t classIndex, uint32_t fieldCount);

    bool IsNumber() const { return kind == ValueKind::Int || kind == ValueKind::Float; }
    // 0 for a value that is no number: its payload is not a number's.
    double AsFloat() const {
        if (kind == ValueKind::Float) return floatValue;
        return kind == ValueKind::Int ? static_cast<double>(intValue) : 0.0;
    }
    bool IsTruthy() const {
        switch (kind) {
            case ValueKind::Int: return intValue != 0;
            case ValueKind::Float: return floatValue != 0.0;  // NaN is true, -0.0 false
            case ValueKind::Logic: return logicValue;
            default: return false;
        }
    }
    // Makes this value the Logic v in place; the slot holds no text or storage.
    void SetLogic(bool v) {
        kind = ValueKind::Logic;
        intValue = v ? 1 : 0;
    }
    // The text of every value that holds none.
    static const std::string& EmptyText();
    // Eq, Ne and map keys. Two Ints compare exactly; other number pairs as f64.
    bool Equals(const Value& other) const;
};

// Values are copied on every push and load of the VM.
static_assert(sizeof(Value) == 32, "a value stays within four words");

// No string value grows past this: a few doublings would otherwise ask for
// more memory than the machine has. Concatenation and the natives check it
// before they allocate.
inline constexpr size_t kMaxStringBytes = size_t{16} << 20;
inline constexpr const char* kStringLimitMessage = "string size limit exceeded (16777216 bytes)";
static_assert(kMaxStringBytes == 16777216, "the limit message names the limit");

// Display text (ToStr and interpolation) and listing text (strings quoted).
std::string DisplayText(const Value& value);
std::string DescribeValue(const Value& value);

// Integer and conversion rules shared by the VM and the natives. None of them
// traps: overflowing results wrap, out-of-range conversions saturate.
inline int64_t WrapAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t WrapSub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t WrapMul(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
inline int64_t WrapNeg(int64_t a) { return static_cast<int64_t>(0 - static_cast<uint64_t>(a)); }
// Truncating division; the divisor must not be 0. The smallest Int by -1 wraps to itself.
int64_t WrapDiv(int64_t a, int64_t b);
// Absolute value; the smallest Int has none and stays itself, as its negation does.
int64_t WrapAbs(int64_t a);
// Float to Int, truncating toward zero: NaN gives 0, values beyond the range
// saturate to the largest or smallest Int.
int64_t SaturatingFloatToInt(double v);

}  // namespace zorv::verse
