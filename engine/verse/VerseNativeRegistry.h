#pragma once
// Engine functions that verse code calls, by name at check and compile time and
// by index at run time. Entries never move, so a native index stays valid.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "verse/VerseValue.h"

namespace zorv::verse {

using NativeFn = std::function<Value(const std::vector<Value>&)>;

// Thrown by a native that cannot give its result (a string past its limit);
// the machine catches it at the call and fails there with the text.
struct NativeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct NativeFunction {
    std::string name;
    std::vector<std::string> paramTypes;  // verse type names: "int", "float", "logic", "string"
    std::string returnType;               // "void" or empty for none
    NativeFn fn;                          // may be empty: the call then yields Void
};

struct NativeRegistry {
    std::vector<NativeFunction> entries;
    std::unordered_map<std::string, uint32_t> byName;

    // A name registered again keeps its index and takes the new types and callable.
    uint32_t Register(std::string name, std::vector<std::string> paramTypes, std::string returnType, NativeFn fn);
    bool IndexOf(std::string_view name, uint32_t& index) const;
    const NativeFunction* Find(std::string_view name) const;
    uint32_t Count() const { return static_cast<uint32_t>(entries.size()); }
};

}  // namespace zorv::verse
