#pragma once
// Static verse types of one check: built-ins, classes, enums, functions, arrays
// and maps in an arena that keeps every record in place until the table dies.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorv::verse {

enum class TypeKind : uint8_t { Int, Float, Logic, String, Void, Class, Enum, Function, Array, Map, Unknown, Error };

struct Type;

struct TypeMember {
    std::string name;
    Type* type = nullptr;
};

struct Type {
    TypeKind kind = TypeKind::Unknown;
    std::string name;
    std::vector<TypeMember> fields;  // class: data fields, then methods
    Type* superclass = nullptr;      // class
    std::vector<std::string> cases;  // enum
    std::vector<Type*> params;       // function
    Type* result = nullptr;          // function
    Type* element = nullptr;         // array element, map value
    Type* key = nullptr;             // map key
};

class TypeTable {
public:
    TypeTable();
    TypeTable(const TypeTable&) = delete;
    TypeTable& operator=(const TypeTable&) = delete;

    Type* Int() const { return int_; }
    Type* Float() const { return float_; }
    Type* Logic() const { return logic_; }
    Type* String() const { return string_; }
    Type* Void() const { return void_; }
    Type* Unknown() const { return unknown_; }
    Type* Error() const { return error_; }

    Type* ArrayOf(Type* element);
    Type* MapOf(Type* key, Type* value);
    // The named type if there is one (of whatever kind), else a new class / enum.
    Type* ClassNamed(const std::string& name);
    Type* EnumNamed(const std::string& name);
    Type* FunctionOf(std::vector<Type*> params, Type* result);
    // Built-ins by their names, then classes and enums; null when absent.
    Type* FindByName(const std::string& text) const;
    Type* Add(Type type);

private:
    Type* Named(const std::string& name, TypeKind kind);

    std::deque<Type> arena_;
    std::unordered_map<std::string, Type*> named_;
    std::unordered_map<const Type*, Type*> arrays_;
    std::map<std::pair<const Type*, const Type*>, Type*> maps_;
    Type* int_;
    Type* float_;
    Type* logic_;
    Type* string_;
    Type* void_;
    Type* unknown_;
    Type* error_;
};

std::string TypeName(const Type* type);
bool IsAssignable(const Type* from, const Type* to);
// Searches the class, then its superclass chain (a chain that comes back on
// itself is walked once); null when absent or when the type is no class.
const TypeMember* FindField(const Type* type, const std::string& name);
bool IsUnknownOrError(const Type* type);
bool IsNumeric(const Type* type);

}  // namespace zorv::verse
