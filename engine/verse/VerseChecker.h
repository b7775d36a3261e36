#pragma once
// The verse type checker: declares natives, classes, enums and functions, then
// checks every top-level node; its only product is the list of diagnostics.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verse/VerseAst.h"
#include "verse/VerseDiagnostic.h"
#include "verse/VerseTypes.h"

namespace zorv::verse {

// What the checker reads of a native function: its name and the written types
// of its parameters and result ("void" or empty for none). The runtime's
// registry hands these over in its own order, so the front end stays apart.
struct NativeSignature {
    std::string name;
    std::vector<std::string> paramTypes;
    std::string returnType;
};
using NativeSignatures = std::vector<NativeSignature>;

struct Binding {
    Type* type = nullptr;
    bool isMutable = false;  // whether assignment to the name is allowed
};

struct TypeCheckResult {
    std::vector<std::string> parseMessages;
    std::vector<Diagnostic> diagnostics;
};

class TypeChecker {
public:
    // `natives` may be null: then no native function is declared.
    TypeChecker(TypeTable& types, const NativeSignatures* natives);

    std::vector<Diagnostic> Check(const NodeList& nodes);

    void PushScope();
    void PopScope();
    void Declare(const std::string& name, Type* type, bool isMutable);
    Binding* Lookup(const std::string& name);
    void Report(SourcePos pos, std::string message);
    // What was reported so far (Check moves the list out when it ends).
    const std::vector<Diagnostic>& Reported() const { return diagnostics; }
    Type* ResolveType(const std::string& text, SourcePos pos);

    // Int elements of list literals typed as float lists; the compiler widens them.
    std::unordered_set<const Node*> widenToFloat;

    Type* CheckExpr(const Node* node);
    Type* CheckBinary(const BinaryExpr& node);
    void CheckStmt(const Node* node);
    void CheckFunctionDecl(const FunctionDecl& node);
    void CheckClassDecl(const ClassDecl& node);

    void DeclareNatives();
    void DeclareTypes(const NodeList& nodes);
    void DeclareFunctions(const NodeList& nodes);

private:
    Type* NumericResult(const Type* left, const Type* right) const;
    Type* FunctionTypeOf(const FunctionDecl& node, SourcePos pos);
    Type* CheckCall(const CallExpr& node);
    Type* CheckField(const FieldExpr& node);
    Type* CheckObjectInit(const ObjectInit& node);
    Type* CheckArray(const ArrayLiteral& node);
    Type* CheckMap(const MapLiteral& node);
    Type* CheckIndex(const IndexExpr& node);
    void CheckCondition(const Node* cond, SourcePos pos, const char* what);
    void CheckFor(const ForStmt& node);
    void CheckFieldAssign(const FieldAssignStmt& node);
    void CheckIndexAssign(const IndexAssignStmt& node);
    void CheckMatch(const MatchStmt& node);
    void CheckSuperclassCycles(const NodeList& nodes);

    TypeTable* types;
    const NativeSignatures* natives;
    std::vector<std::unordered_map<std::string, Binding>> scopes;
    std::vector<Diagnostic> diagnostics;
    Type* currentResult = nullptr;
    // Nodes parsed from an interpolation fragment count positions from the
    // fragment; their reports are placed at the string instead.
    const SourcePos* fragmentPos = nullptr;
};

// Parses and checks a source text without compiling; the checker runs on
// whatever the parser built, even after parse messages.
TypeCheckResult CheckSource(std::string_view source, const NativeSignatures* natives);

}  // namespace zorv::verse
