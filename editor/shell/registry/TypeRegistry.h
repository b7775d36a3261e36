#pragma once
// The editor's catalogue of reflected types: for each registered type its
// properties (value type, byte offset, size, limits), which the property
// editor draws and the reflected JSON reads and writes. Main thread only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv::editor {

struct PropertyInfo {
    std::string name;         // the JSON key
    std::string displayName;  // the widget label; `name` when empty
    uint32_t typeId = 0;      // core::ComponentTypeId of the value's type
    uint64_t offset = 0;      // bytes from the start of the object
    uint64_t size = 0;
    float minimum = 0.0f;  // float properties: both 0 is unbounded
    float maximum = 0.0f;
    uint8_t hidden = 0;  // neither drawn nor written, but still read
};

struct EnumValueInfo {
    std::string name;
    int64_t value = 0;
};

struct TypeInfo {
    std::string name;
    uint32_t typeId = 0;
    uint64_t size = 0;
    uint64_t alignment = 0;
    std::vector<PropertyInfo> properties;
    bool isEnum = false;
    std::vector<EnumValueInfo> enumValues;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Adds the type, or replaces the one of the same id. Refused (false, one
    // error line) when a property does not lie inside the type, since the
    // property editor writes through its offset and size.
    bool Register(TypeInfo type);
    const TypeInfo* FindById(uint32_t typeId) const;
    // Exact, case-sensitive; a name given to a new type moves to that type.
    const TypeInfo* FindByName(const std::string& name) const;
    // In registration order (a replaced type keeps its place).
    const std::vector<TypeInfo>& Types() const { return m_types; }

private:
    std::vector<TypeInfo> m_types;
    std::unordered_map<uint32_t, size_t> m_indexById;
    std::unordered_map<std::string, size_t> m_indexByName;
};

}  // namespace zorv::editor
