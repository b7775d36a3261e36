// Type checker passes, scopes, written types and the checks of function and
// class declarations.
#include "verse/VerseChecker.h"

#include <algorithm>
#include <unordered_set>

#include "verse/VerseParser.h"

namespace zorv::verse {

// Runs one type check over a parsed program. Check first fills the outermost scope and the type
// table with natives, classes, enums and functions, then walks the statements, so code may use a
// name that is declared further down. Names live in a stack of scopes, searched from the innermost
// outwards, and faults collect in one list that Check hands back. CheckFunctionDecl and
// CheckClassDecl set up the scopes and the expected result type that the expression and statement
// checks rely on. CheckSource wraps parsing and checking for callers that hold only source text.
TypeChecker::TypeChecker(TypeTable& table, const NativeSignatures* list) : types(&table), natives(list) {}

std::vector<Diagnostic> TypeChecker::Check(const NodeList& nodes) {
    diagnostics.clear();
    scopes.clear();
    // A null result type means that no function is being checked, so a return at the top level has
    // its value typed but compared with nothing.
    currentResult = nullptr;
    fragmentPos = nullptr;
    // This outermost scope holds natives, script functions and top-level bindings alike, so it
    // must exist before the declaring passes run.
    PushScope();
    DeclareNatives();
    DeclareTypes(nodes);
    DeclareFunctions(nodes);
    for (const NodePtr& node : nodes) CheckStmt(node.get());
    scopes.clear();
    std::vector<Diagnostic> out = std::move(diagnostics);
    diagnostics.clear();
    return out;
}

void TypeChecker::PushScope() { scopes.emplace_back(); }

void TypeChecker::PopScope() {
    if (!scopes.empty()) scopes.pop_back();
}

void TypeChecker::Declare(const std::string& name, Type* type, bool isMutable) {
    if (scopes.empty()) PushScope();
    // Declaring a name twice in one scope replaces the first binding; a name in an outer scope is
    // only hidden until this scope is popped.
    scopes.back()[name] = Binding{type, isMutable};
}

Binding* TypeChecker::Lookup(const std::string& name) {
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        auto it = scope->find(name);
        if (it != scope->end()) return &it->second;
    }
    return nullptr;
}

void TypeChecker::Report(SourcePos pos, std::string message) {
    // While fragmentPos is set, each fault is placed at the enclosing interpolated string instead
    // of at the position passed in.
    diagnostics.push_back(Diagnostic{fragmentPos ? *fragmentPos : pos, std::move(message)});
}

// Resolves written types recursively. An empty text gives unknown, a leading '[' starts an array
// or map, and the rest is looked up by name. For "[string][]int" the bracket closes at index 7, so
// the key is "string" and the rest is "[]int": a map from string to an array of int. A fault is
// reported at pos and gives the error type, so the caller always has a type to go on with.
Type* TypeChecker::ResolveType(const std::string& text, SourcePos pos) {
    if (text.empty()) return types->Unknown();
    if (text[0] == '[') {
        size_t match = std::string::npos;
        int depth = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '[') {
                ++depth;
            } else if (text[i] == ']') {
                // Depth is tested before it is lowered, so only the bracket that pairs with the
                // first one matches. In "[[]int]string" the ']' at index 2 closes the inner pair
                // and the one at index 6 ends the key "[]int".
                if (depth == 1) {
                    match = i;
                    break;
                }
                --depth;
            }
        }
        if (match == std::string::npos) {
            Report(pos, "malformed array/map type '" + text + "'");
            return types->Error();
        }
        const std::string keyText = text.substr(1, match - 1);
        const std::string restText = text.substr(match + 1);
        if (keyText.empty()) return types->ArrayOf(ResolveType(restText, pos));
        Type* rest = ResolveType(restText, pos);
        Type* key = ResolveType(keyText, pos);
        return types->MapOf(key, rest);
    }
    if (Type* found = types->FindByName(text)) return found;
    Report(pos, "unknown type '" + text + "'");
    return types->Error();
}

void TypeChecker::DeclareNatives() {
    if (!natives) return;
    const SourcePos origin{1, 1};
    for (const NativeSignature& native : *natives) {
        std::vector<Type*> params;
        for (const std::string& text : native.paramTypes) params.push_back(ResolveType(text, origin));
        Type* result = native.returnType.empty() || native.returnType == "void" ? types->Void()
                                                                               : ResolveType(native.returnType, origin);
        Declare(native.name, types->FunctionOf(std::move(params), result), false);
    }
}

Type* TypeChecker::FunctionTypeOf(const FunctionDecl& node, SourcePos pos) {
    std::vector<Type*> params;
    for (const Param& param : node.params) params.push_back(ResolveType(param.typeName, pos));
    Type* result = node.returnType.empty() ? types->Void() : ResolveType(node.returnType, pos);
    return types->FunctionOf(std::move(params), result);
}

void TypeChecker::DeclareTypes(const NodeList& nodes) {
    for (const NodePtr& node : nodes) {
        if (const auto* cls = As<ClassDecl>(node.get())) {
            // All class and enum names are entered before any member is resolved, so a field or
            // method can name a type declared later.
            types->ClassNamed(cls->name);
        } else if (const auto* enm = As<EnumDecl>(node.get())) {
            types->EnumNamed(enm->name)->cases = enm->cases;
        }
    }
    for (const NodePtr& node : nodes) {
        const auto* cls = As<ClassDecl>(node.get());
        if (!cls) continue;
        Type* type = types->ClassNamed(cls->name);
        // Members and superclass are rebuilt from the declaration, so nothing the table held for
        // this class before is kept.
        type->fields.clear();
        type->superclass = nullptr;
        if (!cls->superclass.empty()) {
            Type* super = types->FindByName(cls->superclass);
            if (super && super->kind == TypeKind::Class) {
                type->superclass = super;
            } else {
                Report(cls->pos, "unknown superclass '" + cls->superclass + "'");
            }
        }
        for (const ClassField& field : cls->fields) {
            type->fields.push_back(TypeMember{field.name, ResolveType(field.typeName, cls->pos)});
        }
        for (const NodePtr& method : cls->methods) {
            if (const auto* fn = As<FunctionDecl>(method.get())) {
                // Methods are stored beside the fields as members of function type. Member lookup
                // therefore finds both, and a method call is typed like any other call.
                type->fields.push_back(TypeMember{fn->name, FunctionTypeOf(*fn, fn->pos)});
            }
        }
    }
    // The chains can be walked only once every class has its superclass link.
    CheckSuperclassCycles(nodes);
}

void TypeChecker::CheckSuperclassCycles(const NodeList& nodes) {
    // A class that is its own ancestor would send every later walk up the
    // chain round forever; the link that closes the loop is cut.
    for (const NodePtr& node : nodes) {
        const auto* cls = As<ClassDecl>(node.get());
        if (!cls) continue;
        Type* type = types->FindByName(cls->name);
        if (!type || type->kind != TypeKind::Class) continue;
        std::vector<const Type*> visited{type};
        for (const Type* walk = type->superclass; walk; walk = walk->superclass) {
            if (std::find(visited.begin(), visited.end(), walk) != visited.end()) {
                Report(cls->pos, "class '" + cls->name + "' has a cyclic superclass chain");
                // With A deriving from B and B from A, the walk from A passes B and meets A again,
                // so A is reported and loses its link. The later walk from B then ends at A, and
                // the loop is reported once.
                type->superclass = nullptr;
                break;
            }
            visited.push_back(walk);
        }
    }
}

void TypeChecker::DeclareFunctions(const NodeList& nodes) {
    std::unordered_set<std::string> declared;
    for (const NodePtr& node : nodes) {
        const auto* fn = As<FunctionDecl>(node.get());
        if (!fn) continue;
        Type* type = FunctionTypeOf(*fn, fn->pos);
        // The set holds script functions only, so one that takes the name of a native replaces
        // that binding without a message. A repeated script function is reported, and the later
        // declaration is the one that calls see.
        if (!declared.insert(fn->name).second) {
            Report(fn->pos, "function '" + fn->name + "' is already declared");
        }
        Declare(fn->name, type, false);
    }
}

void TypeChecker::CheckFunctionDecl(const FunctionDecl& node) {
    PushScope();
    // Parameters are declared immutable, so assigning to one is reported. They sit in a scope
    // around the body block, whose own bindings may hide them.
    for (const Param& param : node.params) Declare(param.name, ResolveType(param.typeName, node.pos), false);
    // The outer result type is put back at the end, so a function declared inside another does not
    // change what the outer one's later returns are compared with.
    Type* saved = currentResult;
    currentResult = node.returnType.empty() ? types->Void() : ResolveType(node.returnType, node.pos);
    if (node.body) {
        if (node.body->kind == NodeKind::BlockStmt) {
            CheckStmt(node.body.get());
        } else {
            // An expression body is itself the returned value and is compared here; in a block
            // body each return statement makes that comparison.
            Type* bodyType = CheckExpr(node.body.get());
            if (!IsAssignable(bodyType, currentResult)) {
                Report(node.pos, "function '" + node.name + "' body has type " + TypeName(bodyType) +
                                     " but is declared to return " + TypeName(currentResult));
            }
        }
    }
    currentResult = saved;
    PopScope();
}

void TypeChecker::CheckClassDecl(const ClassDecl& node) {
    Type* type = types->FindByName(node.name);
    // If the name belongs to another kind of type, the methods are still checked, only without
    // member names in scope.
    if (type && type->kind != TypeKind::Class) type = nullptr;
    for (const ClassField& field : node.fields) {
        if (!field.init) continue;
        Type* initType = CheckExpr(field.init.get());
        Type* fieldType = ResolveType(field.typeName, node.pos);
        if (!IsAssignable(initType, fieldType)) {
            Report(node.pos, "field '" + field.name + "' of type " + TypeName(fieldType) + " cannot be initialized with " +
                                 TypeName(initType));
        }
    }
    for (const NodePtr& method : node.methods) {
        const auto* fn = As<FunctionDecl>(method.get());
        if (!fn) continue;
        PushScope();
        if (type) {
            // Members are declared as mutable bindings, so a method can read and assign them by
            // bare name. Their scope lies outside the one for parameters, so a parameter of the
            // same name hides the member.
            for (const TypeMember& member : type->fields) Declare(member.name, member.type, true);
        }
        CheckFunctionDecl(*fn);
        PopScope();
    }
}

// The checker runs on whatever nodes the parser produced, even when there are parse messages, and
// the two lists stay separate in the result. The table is declared before the checker, which keeps
// a pointer to it. Types and nodes end with this call, and the result carries only the two message
// lists.
TypeCheckResult CheckSource(std::string_view source, const NativeSignatures* natives) {
    ParseResult parsed = Parse(source);
    TypeTable table;
    TypeChecker checker(table, natives);
    TypeCheckResult result;
    result.diagnostics = checker.Check(parsed.nodes);
    result.parseMessages = std::move(parsed.diagnostics);
    return result;
}

}  // namespace zorv::verse
