/*
 * Turns statement nodes into stack bytecode: CompileStmt picks the case for a node, and the
 * helpers call back into it for nested bodies. Forward jumps are emitted before their target is
 * known and patched once the code reaches it. Loops share the loops stack: a loop pushes a record
 * before its body, break and continue add their jumps to the innermost record, and the loop
 * patches them and pops it.
 */
#include "verse/VerseCompiler.h"

namespace zorv::verse {

// A null node emits nothing, so callers can pass an optional body unchecked. pos_ follows the node
// being compiled and is put back at the end, so a case has to leave by break and not by return.
void Compiler::CompileStmt(const Node* node) {
    if (!node) return;
    const SourcePos saved = pos_;
    pos_ = node->pos;
    switch (node->kind) {
        case NodeKind::BlockStmt:
            PushScope();
            for (const NodePtr& statement : As<BlockStmt>(node)->statements) CompileStmt(statement.get());
            PopScope();
            break;
        case NodeKind::BindingDecl: {
            const auto& binding = *As<BindingDecl>(node);
            // The initializer runs before the name is bound, so it sees an outer binding.
            if (binding.init) CompileExpr(binding.init.get());
            else EmitFieldDefault(binding.typeName);
            Op(OpCode::StoreLocal, DeclareLocal(binding.name));
            break;
        }
        case NodeKind::AssignStmt: CompileAssign(*As<AssignStmt>(node)); break;
        case NodeKind::ExprStmt:
            CompileExpr(As<ExprStmt>(node)->expr.get());
            Op(OpCode::Pop);
            break;
        case NodeKind::IfStmt: CompileIf(*As<IfStmt>(node)); break;
        case NodeKind::WhileStmt: CompileWhile(*As<WhileStmt>(node)); break;
        case NodeKind::LoopStmt: CompileLoop(*As<LoopStmt>(node)); break;
        case NodeKind::ForStmt: CompileFor(*As<ForStmt>(node)); break;
        case NodeKind::ReturnStmt:
            CompileExpr(As<ReturnStmt>(node)->value.get());  // null pushes Void
            Op(OpCode::Return);
            break;
        case NodeKind::BreakStmt: CompileBreakContinue(*node, true); break;
        case NodeKind::ContinueStmt: CompileBreakContinue(*node, false); break;
        case NodeKind::FieldAssignStmt: {
            const auto& assign = *As<FieldAssignStmt>(node);
            CompileExpr(assign.object.get());
            CompileExpr(assign.value.get());
            Named(OpCode::SetField, assign.field);
            // SetField leaves a value behind that a statement has no use for; the SetIndex case
            // below is emitted without a Pop.
            Op(OpCode::Pop);
            break;
        }
        case NodeKind::IndexAssignStmt: {
            const auto& assign = *As<IndexAssignStmt>(node);
            CompileExpr(assign.object.get());
            CompileExpr(assign.index.get());
            CompileExpr(assign.value.get());
            Op(OpCode::SetIndex);
            break;
        }
        case NodeKind::MatchStmt: CompileMatch(*As<MatchStmt>(node)); break;
        case NodeKind::FunctionDecl: AddError(node->pos, "nested functions are not supported in VE3 codegen"); break;
        case NodeKind::ClassDecl:
        case NodeKind::EnumDecl: AddError(node->pos, "class/enum declarations are only allowed at top level"); break;
        default: CompileExpr(node); break;
    }
    pos_ = saved;
}

// A local shadows a field of the current class, and a field shadows a global. An unresolved name
// reports an error and emits no code, not even for the value.
void Compiler::CompileAssign(const AssignStmt& node) {
    uint32_t index = 0;
    if (ResolveLocal(node.name, index)) {
        CompileExpr(node.value.get());
        Op(OpCode::StoreLocal, index);
    } else if (IsCurrentClassField(node.name)) {
        EmitLoadThis();
        CompileExpr(node.value.get());
        Named(OpCode::SetField, node.name);
        Op(OpCode::Pop);
    } else if (ResolveGlobal(node.name, index)) {
        CompileExpr(node.value.get());
        Op(OpCode::StoreGlobal, index);
    } else {
        AddError(node.pos, "assignment to undeclared binding '" + node.name + "' in codegen");
    }
}

void Compiler::CompileIf(const IfStmt& node) {
    CompileExpr(node.cond.get());
    const size_t toElse = EmitJump(OpCode::JumpIfFalse);
    CompileStmt(node.thenBlock.get());
    // Without an else the failed test lands right after the then block; otherwise the then block
    // ends in a jump over the else code.
    if (!node.elseBranch) {
        PatchJump(toElse);
        return;
    }
    const size_t toEnd = EmitJump(OpCode::Jump);
    PatchJump(toElse);
    CompileStmt(node.elseBranch.get());
    PatchJump(toEnd);
}

void Compiler::CompileWhile(const WhileStmt& node) {
    const size_t head = CodeSize();
    CompileExpr(node.cond.get());
    const size_t exit = EmitJump(OpCode::JumpIfFalse);
    loops.emplace_back();
    CompileStmt(node.body.get());
    // A continue goes back to head, so the condition is tested again before the next pass.
    for (uint64_t at : loops.back().continuePatches) PatchJumpTo(at, head);
    EmitJumpTo(OpCode::Jump, head);
    PatchJump(exit);
    for (uint64_t at : loops.back().breakPatches) PatchJump(at);
    loops.pop_back();
}

void Compiler::CompileLoop(const LoopStmt& node) {
    const size_t head = CodeSize();
    loops.emplace_back();
    CompileStmt(node.body.get());
    for (uint64_t at : loops.back().continuePatches) PatchJumpTo(at, head);
    EmitJumpTo(OpCode::Jump, head);
    for (uint64_t at : loops.back().breakPatches) PatchJump(at);
    loops.pop_back();
}

// Walks the collection by a hidden index and reads the length again on every pass. With two
// elements the index passes the test as 0 and 1, then 2 < 2 fails and the exit jump is taken. The
// loop variable is declared after the iterable is compiled, so the iterable cannot see it.
void Compiler::CompileFor(const ForStmt& node) {
    PushScope();
    const uint32_t collection = DeclareHidden();
    const uint32_t index = DeclareHidden();
    CompileExpr(node.iterable.get());
    Op(OpCode::StoreLocal, collection);
    Const(Value::MakeInt(0));
    Op(OpCode::StoreLocal, index);
    const uint32_t variable = DeclareLocal(node.varName);

    const size_t head = CodeSize();
    Op(OpCode::LoadLocal, index);
    Op(OpCode::LoadLocal, collection);
    Op(OpCode::ArrayLen);
    Op(OpCode::Lt);
    const size_t exit = EmitJump(OpCode::JumpIfFalse);

    loops.emplace_back();
    Op(OpCode::LoadLocal, collection);
    Op(OpCode::LoadLocal, index);
    Op(OpCode::IterAt);
    Op(OpCode::StoreLocal, variable);
    CompileStmt(node.body.get());
    // A continue lands on the index step and not on head, since skipping the step would repeat the
    // same element.
    for (uint64_t at : loops.back().continuePatches) PatchJump(at);
    Op(OpCode::LoadLocal, index);
    Const(Value::MakeInt(1));
    Op(OpCode::Add);
    Op(OpCode::StoreLocal, index);
    EmitJumpTo(OpCode::Jump, head);
    PatchJump(exit);
    for (uint64_t at : loops.back().breakPatches) PatchJump(at);
    loops.pop_back();
    PopScope();
}

// The subject is evaluated once into a hidden local, so nothing stays on the operand stack while a
// body runs or breaks out of an outer loop. Cases are tested in order and the first equal one
// wins.
void Compiler::CompileMatch(const MatchStmt& node) {
    PushScope();
    const uint32_t subject = DeclareHidden();
    CompileExpr(node.subject.get());
    Op(OpCode::StoreLocal, subject);
    std::vector<size_t> exits;
    for (const MatchCase& match : node.cases) {
        Op(OpCode::LoadLocal, subject);
        CompileExpr(match.value.get());
        Op(OpCode::Eq);
        const size_t next = EmitJump(OpCode::JumpIfFalse);
        CompileStmt(match.body.get());
        exits.push_back(EmitJump(OpCode::Jump));
        PatchJump(next);
    }
    CompileStmt(node.elseBody.get());
    for (size_t at : exits) PatchJump(at);
    PopScope();
}

// The enclosing loop fills in the jump's target after compiling its body; outside a loop no jump
// is emitted.
void Compiler::CompileBreakContinue(const Node& node, bool isBreak) {
    if (loops.empty()) {
        AddError(node.pos, isBreak ? "'break' outside of a loop" : "'continue' outside of a loop");
        return;
    }
    const size_t at = EmitJump(OpCode::Jump);
    (isBreak ? loops.back().breakPatches : loops.back().continuePatches).push_back(at);
}

}  // namespace zorv::verse
