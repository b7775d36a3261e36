#include "verse/VerseValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zorv::verse {

Value Value::MakeString(std::string text) {
    Value r;
    r.kind = ValueKind::String;
    r.stringValue = std::move(text);
    return r;
}

Value Value::MakeArray(std::vector<Value> elements) {
    Value r;
    r.kind = ValueKind::Array;
    r.items = std::make_shared<std::vector<Value>>(std::move(elements));
    return r;
}

Value Value::MakeMap(std::vector<Value> alternatingKeysAndValues) {
    Value r;
    r.kind = ValueKind::Map;
    r.items = std::make_shared<std::vector<Value>>(std::move(alternatingKeysAndValues));
    return r;
}

Value Value::MakeObject(uint32_t classIndex, uint32_t fieldCount) {
    Value r;
    r.kind = ValueKind::Object;
    r.classIndex = classIndex;
    r.items = std::make_shared<std::vector<Value>>(fieldCount);
    return r;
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
        case ValueKind::String: return stringValue == other.stringValue;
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
        case ValueKind::String: return value.stringValue;
        case ValueKind::Void: return "void";
        case ValueKind::Object: return "object";
        case ValueKind::Array: return "array";
        case ValueKind::Map: return "map";
    }
    return "?";
}

std::string DescribeValue(const Value& value) {
    if (value.kind == ValueKind::String) return "\"" + value.stringValue + "\"";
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
