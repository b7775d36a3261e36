#pragma once
// Editor widgets and JSON for the reflected properties of an object, from the
// type registry's description of its type. Six value kinds are known (float,
// int32, uint32, bool, vec3, vec4); others are shown and never touched.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "editor/shell/registry/TypeRegistry.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// Every property of the type that is not hidden, in the registry's order; an
// unregistered id draws nothing. True when a widget changed the object.
bool DrawReflectedProperties(ui::Gui& gui, uint32_t typeId, void* object);
bool DrawReflectedProperty(ui::Gui& gui, const PropertyInfo& property, void* object);

// target[property.name] from the value; other kinds write nothing.
void WriteReflectedProperty(nlohmann::json& target, const PropertyInfo& property, const void* object);
// target[key] becomes a fresh object of the properties that are not hidden
// (null when none is written); an unregistered id leaves target unchanged.
void WriteReflectedProperties(uint32_t typeId, const void* object, std::string_view key, nlohmann::json& target);

// The value of source[property.name] when the key is present. A value of the
// wrong type, out of range or not finite is refused (false, cause in `error`)
// and the object is left as it was; a vector that is no array of enough
// elements is ignored, as is a missing key.
bool ReadReflectedProperty(const nlohmann::json& source, const PropertyInfo& property, void* object,
                           std::string* error = nullptr);
// Every property, hidden ones too, from source[key]. False when source has no
// such key or the type is not registered (error untouched), or when a value is
// refused (cause in `error`): the object then keeps all its old values.
bool ReadReflectedProperties(uint32_t typeId, std::string_view key, const nlohmann::json& source, void* object,
                             std::string* error = nullptr);

}  // namespace zorv::editor
