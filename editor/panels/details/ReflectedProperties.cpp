/*
 * Turns a type's registered property list into editor widgets, JSON output and JSON input,
 * addressing each value as the object's base pointer plus a byte offset. The whole-object
 * functions look the type up by id, walk its properties and hand each one to the matching
 * single-property function. Those switch on the kind that KindOf derives from type id and size,
 * then go through the same load and store helpers. Drawing and writing pass over hidden
 * properties, while reading does not. Writing and reading must agree on key names and array
 * layout, or saved values no longer come back.
 */
#include "editor/panels/details/ReflectedProperties.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "ui/Gui.h"
#include "world/ComponentTypeId.h"

namespace zorv::editor {

namespace {

using nlohmann::json;

// Other covers both an unlisted type id and a listed one whose recorded size is too small. A new
// kind needs a row in KindOf's table and a case in the draw, write and read switches.
enum class Kind { Float, Int32, UInt32, Bool, Vec3, Vec4, Other };

// A property whose recorded size cannot hold its kind's value is treated as an
// unknown kind, so no widget or read ever writes past it.
Kind KindOf(const PropertyInfo& p) {
    // The size is the smallest one accepted, not an exact match: a vec3 property recorded with 12
    // or 16 bytes is Vec3, while one recorded with 8 bytes becomes Other.
    struct Known {
        uint32_t id;
        uint64_t size;
        Kind kind;
    };
    const Known known[] = {{core::ComponentTypeId<float>(), sizeof(float), Kind::Float},
                           {core::ComponentTypeId<int32_t>(), sizeof(int32_t), Kind::Int32},
                           {core::ComponentTypeId<uint32_t>(), sizeof(uint32_t), Kind::UInt32},
                           {core::ComponentTypeId<bool>(), 1, Kind::Bool},
                           {core::ComponentTypeId<glm::vec3>(), sizeof(glm::vec3), Kind::Vec3},
                           {core::ComponentTypeId<glm::vec4>(), sizeof(glm::vec4), Kind::Vec4}};
    for (const Known& k : known)
        if (p.typeId == k.id) return p.size >= k.size ? k.kind : Kind::Other;
    return Kind::Other;
}

// Values are copied in and out, since a reflected offset need not be aligned.
template <typename T>
T Load(const void* object, const PropertyInfo& p) {
    // T must be the type that KindOf reported for the property, because sizeof(T) bytes are copied
    // whatever p.size says.
    T value{};
    std::memcpy(&value, static_cast<const uint8_t*>(object) + p.offset, sizeof(T));
    return value;
}

// Counterpart of Load with the same precondition. It overwrites exactly sizeof(T) bytes at the
// offset, so a T wider than the property would run into the next member.
template <typename T>
void Store(void* object, const PropertyInfo& p, const T& value) {
    std::memcpy(static_cast<uint8_t*>(object) + p.offset, &value, sizeof(T));
}

// Reads the raw byte instead of copying into a bool, since a bool holding anything but 0 or 1 is
// undefined behaviour. A stored byte of 2 therefore reads as true.
bool LoadBool(const void* object, const PropertyInfo& p) {
    return static_cast<const uint8_t*>(object)[p.offset] != 0;
}

void StoreBool(void* object, const PropertyInfo& p, bool value) {
    static_cast<uint8_t*>(object)[p.offset] = value ? 1 : 0;
}

// Leaving out the first letter lets both "Color" and "tintcolor" match without a case-insensitive
// search. The registered name is tested, not the display name, so relabelling a property does not
// change its widget.
bool NamesColour(const PropertyInfo& p) { return p.name.find("olor") != std::string::npos; }

// Needs n consecutive floats at v; callers pass the address of a vector's x and rely on the
// components lying next to each other.
json FloatArray(const float* v, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(core::FloatToJson(v[i]));
    return a;
}

// Elements 0..n-1 of an array of at least n; anything else keeps the value.
bool ReadFloats(const json& value, const std::string& name, float* out, int n, bool& read, std::string* error) {
    // Two results are reported: the return value is false only when an element is refused, and
    // read is true only when all n were taken. For n = 3, [1, 2] returns true with read false, and
    // [1, 2, 3, 4] yields 1, 2, 3. After a refusal out may be partly filled, so callers pass a
    // local and not the object.
    read = false;
    if (!value.is_array() || value.size() < static_cast<size_t>(n)) return true;
    for (int i = 0; i < n; ++i) {
        if (!core::ReadJsonNumberValue(value[static_cast<size_t>(i)], name + "[" + std::to_string(i) + "]", out[i], error))
            return false;
    }
    read = true;
    return true;
}

}  // namespace

bool DrawReflectedProperties(ui::Gui& gui, uint32_t typeId, void* object) {
    const TypeInfo* type = TypeRegistry::Instance().FindById(typeId);
    if (!type || !object) return false;
    bool changed = false;
    // The |= evaluates the draw call even when changed is already true. A short-circuiting ||
    // would leave out every widget after the first edited one for that frame.
    for (const PropertyInfo& p : type->properties)
        if (!p.hidden) changed |= DrawReflectedProperty(gui, p, object);
    return changed;
}

bool DrawReflectedProperty(ui::Gui& gui, const PropertyInfo& p, void* object) {
    const std::string& label = p.displayName.empty() ? p.name : p.displayName;
    switch (KindOf(p)) {
        case Kind::Float: {
            float v = Load<float>(object, p);
            // A range of 0 to 0 means no limits were given and selects a free drag; a range of 0
            // to 1, for example, gets a slider.
            const bool changed = p.minimum == 0.0f && p.maximum == 0.0f ? gui.DragFloat(label, &v, 0.1f)
                                                                         : gui.SliderFloat(label, &v, p.minimum, p.maximum);
            if (changed) Store(object, p, v);
            return changed;
        }
        case Kind::Int32: {
            int32_t v = Load<int32_t>(object, p);
            const bool changed = gui.DragInt(label, &v, 1.0f);
            if (changed) Store(object, p, v);
            return changed;
        }
        case Kind::UInt32: {
            // Values past the signed range show as its largest value rather than as negatives.
            const uint32_t old = Load<uint32_t>(object, p);
            // With 3000000000 stored, the field shows 2147483647. The clamped number reaches the
            // object only if the widget reports an edit, so merely displaying a large value does
            // not alter it.
            int32_t v = static_cast<int32_t>(std::min<uint32_t>(old, std::numeric_limits<int32_t>::max()));
            // A negative entry is dropped, because the cast below would turn -1 into 4294967295.
            if (!gui.DragInt(label, &v, 1.0f) || v < 0) return false;
            Store(object, p, static_cast<uint32_t>(v));
            return static_cast<uint32_t>(v) != old;
        }
        case Kind::Bool: {
            bool v = LoadBool(object, p);
            const bool changed = gui.Checkbox(label, &v);
            if (changed) StoreBool(object, p, v);
            return changed;
        }
        case Kind::Vec3: {
            glm::vec3 v = Load<glm::vec3>(object, p);
            const bool changed = NamesColour(p) ? gui.ColorEdit3(label, &v.x) : gui.DragFloat3(label, &v.x, 0.1f);
            if (changed) Store(object, p, v);
            return changed;
        }
        case Kind::Vec4: {
            glm::vec4 v = Load<glm::vec4>(object, p);
            // All four components were loaded, so the three-component drag leaves w as it was when
            // the vector is stored back.
            const bool changed = NamesColour(p) || p.size == sizeof(glm::vec4) ? gui.ColorEdit4(label, &v.x)
                                                                                : gui.DragFloat3(label, &v.x, 0.1f);
            if (changed) Store(object, p, v);
            return changed;
        }
        case Kind::Other: {
            std::string text = fmt::format("{}  [{} bytes]", label, p.size);
            if (text.size() > 127) text.resize(127);  // the line's fixed room
            gui.TextDisabled(text);
            return false;
        }
    }
    return false;
}

// Keys use the registered name, never the display name, so a label can change without affecting
// saved data. Renaming the property itself makes older values look like missing keys.
void WriteReflectedProperty(json& target, const PropertyInfo& p, const void* object) {
    switch (KindOf(p)) {
        case Kind::Float: target[p.name] = core::FloatToJson(Load<float>(object, p)); break;
        case Kind::Int32: target[p.name] = Load<int32_t>(object, p); break;
        case Kind::UInt32: target[p.name] = Load<uint32_t>(object, p); break;
        case Kind::Bool: target[p.name] = LoadBool(object, p); break;
        case Kind::Vec3: {
            const glm::vec3 v = Load<glm::vec3>(object, p);
            target[p.name] = FloatArray(&v.x, 3);
            break;
        }
        case Kind::Vec4: {
            const glm::vec4 v = Load<glm::vec4>(object, p);
            target[p.name] = FloatArray(&v.x, 4);
            break;
        }
        // Writing no key pairs with the reader, which treats a missing key as "keep the current
        // value".
        case Kind::Other: break;
    }
}

void WriteReflectedProperties(uint32_t typeId, const void* object, std::string_view key, json& target) {
    const TypeInfo* type = TypeRegistry::Instance().FindById(typeId);
    if (!type || !object) return;
    json value;  // stays null when nothing is written
    for (const PropertyInfo& p : type->properties)
        if (!p.hidden) WriteReflectedProperty(value, p, object);
    // An existing object keeps its other keys and only the entry under key is replaced; a target
    // of any other JSON type is discarded first.
    if (!target.is_object()) target = json::object();
    target[std::string(key)] = std::move(value);
}

bool ReadReflectedProperty(const json& source, const PropertyInfo& p, void* object, std::string* error) {
    // This lookup settles presence, and the vector case uses its result. The scalar cases pass
    // source and key on to the core readers instead. Each case reads into a local and stores only
    // after success.
    const json* value = core::JsonMember(source, p.name);
    if (!value) return true;
    const char* key = p.name.c_str();
    switch (KindOf(p)) {
        case Kind::Float: {
            float v = 0.0f;
            if (!core::ReadJsonNumber(source, key, v, error)) return false;
            Store(object, p, v);
            return true;
        }
        case Kind::Int32: {
            int32_t v = 0;
            if (!core::ReadJsonInteger(source, key, v, error)) return false;
            Store(object, p, v);
            return true;
        }
        case Kind::UInt32: {
            uint32_t v = 0;
            if (!core::ReadJsonInteger(source, key, v, error)) return false;
            Store(object, p, v);
            return true;
        }
        case Kind::Bool: {
            bool v = false;
            if (!core::ReadJsonBool(source, key, v, error)) return false;
            StoreBool(object, p, v);
            return true;
        }
        case Kind::Vec3:
        case Kind::Vec4: {
            const bool four = KindOf(p) == Kind::Vec4;
            glm::vec4 v{};
            bool read = false;
            if (!ReadFloats(*value, p.name, &v.x, four ? 4 : 3, read, error)) return false;
            if (read && four) Store(object, p, v);
            // Narrowing to vec3 keeps the store at three floats; storing the vec4 would overwrite
            // the four bytes after the property.
            if (read && !four) Store(object, p, glm::vec3(v));
            return true;
        }
        case Kind::Other: return true;
    }
    return true;
}

bool ReadReflectedProperties(uint32_t typeId, std::string_view key, const json& source, void* object, std::string* error) {
    const TypeInfo* type = TypeRegistry::Instance().FindById(typeId);
    const json* value = core::JsonMember(source, key);
    if (!type || !value || !object) return false;
    // Null is accepted because WriteReflectedProperties leaves null under the key when it has no
    // property to write.
    if (!value->is_object() && !value->is_null()) {
        if (error) *error = "\"" + std::string(key) + "\" is not an object";
        return false;
    }
    // Read into a copy first, so a refused value leaves every property as it was.
    std::vector<uint8_t> scratch(type->size);
    // Starting from the object's present bytes lets properties without a key keep their values
    // through the copy back. The copy is bytewise, so object must span type->size bytes and every
    // property must lie within them.
    std::memcpy(scratch.data(), object, scratch.size());
    for (const PropertyInfo& p : type->properties)
        if (!ReadReflectedProperty(*value, p, scratch.data(), error)) return false;
    std::memcpy(object, scratch.data(), scratch.size());
    return true;
}

}  // namespace zorv::editor
