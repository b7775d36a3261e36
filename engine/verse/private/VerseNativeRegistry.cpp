/*
 * Stores native functions in entries and maps each name to its position there. Callers can look a
 * function up by name or keep its index.
 */
#include "verse/VerseNativeRegistry.h"

namespace zorv::verse {

uint32_t NativeRegistry::Register(std::string name, std::vector<std::string> paramTypes, std::string returnType,
                                  NativeFn fn) {
    // Registering a known name replaces the function in place, so indices handed out earlier stay
    // valid and reach the new one.
    if (auto it = byName.find(name); it != byName.end()) {
        NativeFunction& entry = entries[it->second];
        entry.paramTypes = std::move(paramTypes);
        entry.returnType = std::move(returnType);
        entry.fn = std::move(fn);
        return it->second;
    }
    const auto index = static_cast<uint32_t>(entries.size());
    // The map copies the name here, before the next line moves it away.
    byName.emplace(name, index);
    entries.push_back(NativeFunction{std::move(name), std::move(paramTypes), std::move(returnType), std::move(fn)});
    return index;
}

bool NativeRegistry::IndexOf(std::string_view name, uint32_t& index) const {
    auto it = byName.find(std::string(name));
    if (it == byName.end()) return false;
    index = it->second;
    return true;
}

const NativeFunction* NativeRegistry::Find(std::string_view name) const {
    uint32_t index = 0;
    return IndexOf(name, index) ? &entries[index] : nullptr;
}

}  // namespace zorv::verse
