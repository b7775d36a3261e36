#include "verse/VerseValue.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <type_traits>

namespace zorv::verse {

namespace {

// Storage is released one level at a time: a chain of a million objects, each
// holding the next, would otherwise be torn down by as many nested destructor
// calls and overflow the native stack. While a release runs, storage that dies
// hands its nested values to the release's list instead of destroying them.
thread_local std::vector<Value>* t_releasing = nullptr;

void HandOver(std::vector<Value>& items, std::vector<Value>& pending) {
    for (Value& v : items) {
        if (!v.items) continue;
        try {
            pending.push_back(std::move(v));
        } catch (const std::bad_alloc&) {
            return;  // the rest goes the nested way
        }
    }
}

void ReleaseItems(std::vector<Value>& items) {
    if (t_releasing) {
        HandOver(items, *t_releasing);
        return;
    }
    std::vector<Value> pending;
    t_releasing = &pending;
    HandOver(items, pending);
    while (!pending.empty()) {
        const Value last = std::move(pending.back());
        pending.pop_back();
    }
    t_releasing = nullptr;
}

// Allocates like std::allocator; its destroy step runs ReleaseItems first.
template <class T>
struct ItemsAllocator {
    using value_type = T;
    ItemsAllocator() = default;
    template <class U>
    ItemsAllocator(const ItemsAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
    template <class U>
    void destroy(U* p) {
        if constexpr (std::is_same_v<U, std::vector<Value>>) ReleaseItems(*p);
        p->~U();
    }
    template <class U>
    bool operator==(const ItemsAllocator<U>&) const noexcept {
        return true;
    }
};

template <class... Args>
std::shared_ptr<std::vector<Value>> MakeItems(Args&&... args) {
    return std::allocate_shared<std::vector<Value>>(ItemsAllocator<std::vector<Value>>{}, std::forward<Args>(args)...);
}

}  // namespace

Value Value::MakeString(std::string text) {
    Value r;
    r.kind = ValueKind::String;
    r.text = SharedText::Make(std::move(text));
    return r;
}

Value Value::MakeArray(std::vector<Value> elements) {
    Value r;
    r.kind = ValueKind::Array;
    r.items = MakeItems(std::move(elements));
    return r;
}

Value Value::MakeMap(std::vector<Value> alternatingKeysAndValues) {
    Value r;
    r.kind = ValueKind::Map;
    r.items = MakeItems(std::move(alternatingKeysAndValues));
    return r;
}

Value Value::MakeObject(uint32_t classIndex, uint32_t fieldCount) {
    Value r;
    r.kind = ValueKind::Object;
    r.classIndex = classIndex;
    r.items = MakeItems(fieldCount);
    return r;
}

const std::string& Value::EmptyText() {
    static const std::string kEmpty;
    return kEmpty;
}

bool Value::Equals(const Value& other) const {
    if (IsNumber() && other.IsNumber()) {
        // Going through double would make distinct Ints above 2^53 equal.
        if (kind == ValueKind::Int && other.kind == ValueKind::Int) return intValue == other.intValue;
        return AsFloat() == other.AsFloat();
    }
    if (kind != other.kind) return false;
    switch (kind) {
        case ValueKind::Logic: return logicValue == other.logicValue;
        case ValueKind::String: return Text() == other.Text();
        case ValueKind::Void: return true;
        case ValueKind::Object:
        case ValueKind::Array:
        case ValueKind::Map: return items == other.items;
        default: return false;
    }
}

static std::string FormatFixed(double v) {
    char buf[400];  // "%f" of the largest double needs 309 digits plus the fraction
    int n = std::snprintf(buf, sizeof(buf), "%f", v);
    if (n < 0) return {};
    return std::string(buf, static_cast<size_t>(n) < sizeof(buf) ? static_cast<size_t>(n) : sizeof(buf) - 1);
}

std::string DisplayText(const Value& value) {
    switch (value.kind) {
        case ValueKind::Int: return std::to_string(value.intValue);
        case ValueKind::Float: return FormatFixed(value.floatValue);
        case ValueKind::Logic: return value.logicValue ? "true" : "false";
        case ValueKind::String: return value.Text();
        case ValueKind::Void: return "void";
        case ValueKind::Object: return "object";
        case ValueKind::Array: return "array";
        case ValueKind::Map: return "map";
    }
    return "?";
}

std::string DescribeValue(const Value& value) {
    if (value.kind == ValueKind::String) return "\"" + value.Text() + "\"";
    if (static_cast<uint8_t>(value.kind) > static_cast<uint8_t>(ValueKind::Map)) return "?";
    return DisplayText(value);
}

int64_t WrapDiv(int64_t a, int64_t b) {
    if (b == -1) return WrapNeg(a);  // the hardware divide traps on the smallest Int by -1
    return a / b;
}

int64_t WrapAbs(int64_t a) { return a < 0 ? WrapNeg(a) : a; }

int64_t SaturatingFloatToInt(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exact as a double; every double below it truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    if (v >= kLimit) return std::numeric_limits<int64_t>::max();
    if (v < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

}  // namespace zorv::verse
