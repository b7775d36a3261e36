/*
 * Builds the static types of the language and answers questions about them. A table owns every
 * Type in one arena and hands out raw pointers; arrays, maps and named types are looked up before
 * being made, so equal requests to one table give the same pointer. The free functions then work
 * on those pointers alone: they print a type, compare two, or search a class chain for a field.
 * They accept null and treat it as not known, so checking can go on after an earlier error.
 */
#include "verse/VerseTypes.h"

#include <algorithm>

namespace zorv::verse {
namespace {

Type Builtin(TypeKind kind, const char* name) {
    Type type;
    type.kind = kind;
    type.name = name;
    return type;
}

}  // namespace

TypeTable::TypeTable() {
    int_ = Add(Builtin(TypeKind::Int, "int"));
    float_ = Add(Builtin(TypeKind::Float, "float"));
    logic_ = Add(Builtin(TypeKind::Logic, "logic"));
    string_ = Add(Builtin(TypeKind::String, "string"));
    void_ = Add(Builtin(TypeKind::Void, "void"));
    unknown_ = Add(Builtin(TypeKind::Unknown, "?"));
    error_ = Add(Builtin(TypeKind::Error, "<error>"));
}

// Callers keep the returned address for the table's life, so arena_ must be a container whose
// push_back leaves existing elements where they are.
Type* TypeTable::Add(Type type) {
    arena_.push_back(std::move(type));
    return &arena_.back();
}

// Interned by the element's pointer, not its text. ArrayOf(ArrayOf(int_)) is named "[][]int".
Type* TypeTable::ArrayOf(Type* element) {
    auto it = arrays_.find(element);
    if (it != arrays_.end()) return it->second;
    Type type;
    type.kind = TypeKind::Array;
    type.name = "[]" + TypeName(element);
    type.element = element;
    Type* made = Add(std::move(type));
    arrays_.emplace(element, made);
    return made;
}

Type* TypeTable::MapOf(Type* key, Type* value) {
    const std::pair<const Type*, const Type*> pair(key, value);
    auto it = maps_.find(pair);
    if (it != maps_.end()) return it->second;
    Type type;
    type.kind = TypeKind::Map;
    type.name = "[" + TypeName(key) + "]" + TypeName(value);
    // A map's value type sits in element, the member arrays use too; TypeName and IsAssignable
    // rely on this.
    type.key = key;
    type.element = value;
    Type* made = Add(std::move(type));
    maps_.emplace(pair, made);
    return made;
}

// The name alone is the key: a name already present returns its first entry, and kind is then
// ignored.
Type* TypeTable::Named(const std::string& name, TypeKind kind) {
    auto it = named_.find(name);
    if (it != named_.end()) return it->second;
    Type type;
    type.kind = kind;
    type.name = name;
    Type* made = Add(std::move(type));
    named_.emplace(name, made);
    return made;
}

Type* TypeTable::ClassNamed(const std::string& name) { return Named(name, TypeKind::Class); }
Type* TypeTable::EnumNamed(const std::string& name) { return Named(name, TypeKind::Enum); }

// Not interned: each call adds a new Type, so two equal signatures have different pointers.
Type* TypeTable::FunctionOf(std::vector<Type*> params, Type* result) {
    Type type;
    type.kind = TypeKind::Function;
    type.name = "function";
    type.params = std::move(params);
    type.result = result;
    return Add(std::move(type));
}

// Builtin names win over named types. Composite text such as "[]int" is not parsed, so it gives
// null unless a named type was registered under it.
Type* TypeTable::FindByName(const std::string& text) const {
    if (text == "int") return int_;
    if (text == "float") return float_;
    if (text == "logic") return logic_;
    if (text == "string") return string_;
    if (text == "void") return void_;
    auto it = named_.find(text);
    return it != named_.end() ? it->second : nullptr;
}

std::string TypeName(const Type* type) {
    if (!type) return "?";
    switch (type->kind) {
        case TypeKind::Int: return "int";
        case TypeKind::Float: return "float";
        case TypeKind::Logic: return "logic";
        case TypeKind::String: return "string";
        case TypeKind::Void: return "void";
        case TypeKind::Class:
        case TypeKind::Enum: return type->name;
        case TypeKind::Function: return "function";
        case TypeKind::Array: return "[]" + TypeName(type->element);
        case TypeKind::Map: return "[" + TypeName(type->key) + "]" + TypeName(type->element);
        case TypeKind::Error: return "<error>";
        default: return "?";
    }
}

bool IsUnknownOrError(const Type* type) {
    return !type || type->kind == TypeKind::Unknown || type->kind == TypeKind::Error;
}

bool IsNumeric(const Type* type) {
    return type && (type->kind == TypeKind::Int || type->kind == TypeKind::Float);
}

// Anything unknown, null or erroneous is accepted, so one mistake does not set off more. Int
// widens to Float, also inside containers: []int goes to []float, but not the reverse. Function
// types match on kind alone.
bool IsAssignable(const Type* from, const Type* to) {
    if (!from) return true;
    for (;;) {  // arrays are walked element by element
        if (!to || from == to) return true;
        if (IsUnknownOrError(from) || IsUnknownOrError(to)) return true;
        if (from->kind == TypeKind::Int && to->kind == TypeKind::Float) return true;
        if (from->kind == TypeKind::Array) {
            if (to->kind != TypeKind::Array) return false;
            // Keeps from non-null for the next pass, which reads its kind; a null to is caught at
            // the top of the loop.
            if (!from->element) return true;
            from = from->element;
            to = to->element;
            continue;
        }
        if (from->kind == TypeKind::Map) {
            if (to->kind != TypeKind::Map) return false;
            return IsAssignable(from->key, to->key) && IsAssignable(from->element, to->element);
        }
        if (from->kind != to->kind) return false;
        if (from->kind == TypeKind::Class || from->kind == TypeKind::Enum) return from->name == to->name;
        return true;
    }
}

// The nearest class wins, so a subclass field hides an inherited one of the same name. The result
// points into that class's fields and lasts only while they stay unchanged.
const TypeMember* FindField(const Type* type, const std::string& name) {
    std::vector<const Type*> visited;
    while (type && type->kind == TypeKind::Class) {
        // A superclass chain that loops back, such as A to B to A, ends here instead of running
        // forever.
        if (std::find(visited.begin(), visited.end(), type) != visited.end()) return nullptr;
        visited.push_back(type);
        for (const TypeMember& member : type->fields) {
            if (member.name == name) return &member;
        }
        type = type->superclass;
    }
    return nullptr;
}

}  // namespace zorv::verse
