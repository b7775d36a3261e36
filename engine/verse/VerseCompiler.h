/*
 * Lowers the statements and declarations of a checked tree to a Program, pairing each error with
 * its source position. The statement and expression methods share one set of mutable state: the
 * chunk being filled, its writer, the open scopes, the enclosing loops and the current class.
 * Starting another body therefore means switching that state as a whole.
 */
#pragma once
// Bytecode compiler: walks a checked verse syntax tree once per body and emits
// chunks through ChunkWriter, so an operand too wide for its field becomes a
// diagnostic instead of wrapping. Any diagnostic keeps the program from loading.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verse/VerseAst.h"
#include "verse/VerseChunk.h"
#include "verse/VerseChunkWriter.h"
#include "verse/VerseDiagnostic.h"
#include "verse/VerseNativeRegistry.h"

namespace zorv::verse {

struct CodegenResult {
    Program program;
    std::vector<Diagnostic> errors;
};

class Compiler {
public:
    // `natives` may be null: then no call is a native call. `widenToFloat`, when
    // given, holds the int elements of float list literals (the checker's).
    explicit Compiler(const NativeRegistry* natives, const std::unordered_set<const Node*>* widenToFloat = nullptr);

    CodegenResult CompileProgram(const NodeList& nodes);

    // Offsets of jumps emitted before their targets are known. They are kept per loop, so an inner
    // loop's jumps never mix with those of the loop around it.
    struct LoopContext {
        std::vector<uint64_t> breakPatches;
        std::vector<uint64_t> continuePatches;
    };
    // `decl` points into the syntax tree without owning it, so the tree must stay alive until the
    // method is compiled.
    struct PendingMethod {
        std::string className;
        const FunctionDecl* decl = nullptr;
        uint32_t functionIndex = 0;
    };
    struct FieldDecl {
        std::string name;
        std::string typeName;
        const Node* init = nullptr;
    };

    void CollectClasses(const NodeList& nodes);
    void CompileFunction(const FunctionDecl& decl, uint32_t functionIndex);
    void CompileMethod(const PendingMethod& method);
    void CompileExpr(const Node* node);
    void CompileStmt(const Node* node);

    // A slot travels as a two-byte operand: 65535 is the last that can be encoded, and the writer
    // refuses 65536.
    uint32_t DeclareLocal(const std::string& name);
    uint32_t DeclareHidden();
    // Success is returned apart from the slot because 0 is itself a valid slot.
    bool ResolveLocal(const std::string& name, uint32_t& slot) const;
    bool ResolveGlobal(const std::string& name, uint32_t& index) const;
    bool IsCurrentClassField(const std::string& name) const;
    bool IsCurrentClassMethod(const std::string& name) const;
    void PushScope() { scopes.emplace_back(); }
    // Drops the innermost names only; the chunk's `localCount` is untouched. With no scope open it
    // does nothing.
    void PopScope() {
        if (!scopes.empty()) scopes.pop_back();
    }
    void AddError(SourcePos pos, std::string message);

private:
    void BeginBody(Chunk& target);
    void EmitBody(const Node* body);
    // The opcode table has no And or Or, so these operators must be built from jumps.
    void CompileLogical(const BinaryExpr& node);
    void EmitBinaryOp(TokenKind op, SourcePos pos);
    void CompileIdentifier(const Identifier& node);
    void CompileCall(const CallExpr& node);
    void CompileField(const FieldExpr& node);
    void CompileObjectInit(const ObjectInit& node);
    void EmitFieldDefault(const std::string& typeName);
    void CompileAssign(const AssignStmt& node);
    void CompileIf(const IfStmt& node);
    void CompileWhile(const WhileStmt& node);
    void CompileLoop(const LoopStmt& node);
    void CompileFor(const ForStmt& node);
    void CompileMatch(const MatchStmt& node);
    void CompileBreakContinue(const Node& node, bool isBreak);

    // Emission through the writer; a refusal becomes a diagnostic at `pos_`.
    void Op(OpCode op);
    void Op(OpCode op, uint64_t operand);
    void Const(const Value& value);
    void Named(OpCode op, const std::string& name);
    void CallOp(OpCode op, uint64_t index, uint64_t argCount);
    void CallMethodOp(const std::string& name, uint64_t argCount);
    void EmitLoadThis();
    size_t EmitJump(OpCode op);
    void PatchJump(size_t placeholder);
    // The writer's own patch can only aim at the current end of the code; this one takes the
    // target explicitly.
    void PatchJumpTo(size_t placeholder, size_t target);
    void EmitJumpTo(OpCode op, size_t target);
    void Refused();
    size_t CodeSize() const { return chunk ? chunk->code.size() : 0; }

    const NativeRegistry* natives;
    const std::unordered_set<const Node*>* widenToFloat;
    Program program;
    std::vector<Diagnostic> errors;
    // Not owned. If it points into `program.functions`, growing that vector can move the chunk and
    // leave this pointer and the writer's reference dangling.
    Chunk* chunk = nullptr;
    // The writer holds its chunk by reference, which cannot be rebound, so another chunk needs a
    // new writer.
    std::unique_ptr<ChunkWriter> writer_;
    size_t writerErrorsSeen_ = 0;
    SourcePos pos_;
    // Innermost scope last.
    std::vector<std::unordered_map<std::string, uint32_t>> scopes;
    std::vector<LoopContext> loops;
    std::unordered_map<std::string, uint32_t> globals;
    std::unordered_map<std::string, std::vector<FieldDecl>> classFields;
    std::unordered_map<std::string, std::unordered_map<std::string, uint32_t>> enums;
    std::vector<PendingMethod> pendingMethods;
    std::string currentClass;
};

}  // namespace zorv::verse
