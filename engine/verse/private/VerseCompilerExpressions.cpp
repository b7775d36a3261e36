/*
 * Turns expression nodes into stack code: operands are emitted first, then the instruction that
 * combines them, and the result is left on the stack. CompileExpr switches on the node kind and
 * recurses, handing names, calls, fields, logical operators and object construction to their own
 * methods. Names are resolved at compile time to slots or indexes, while fields and methods are
 * emitted by name as constants. On many errors a void is pushed in place of the value, so that
 * compilation can go on and report more.
 */
#include "verse/VerseCompiler.h"

namespace zorv::verse {

namespace {

// Restores the position diagnostics are reported at when a nested node is done.
struct PosScope {
    // saved is initialised from the slot before the body overwrites it. The destructor then
    // restores it on every return path, so an error in the parent after a child is done points at
    // the parent again.
    PosScope(SourcePos& slot, SourcePos pos) : slot(slot), saved(slot) { slot = pos; }
    ~PosScope() { slot = saved; }
    SourcePos& slot;
    SourcePos saved;
};

}  // namespace

// An absent node still produces a value, void, because the surrounding code expects one.
void Compiler::CompileExpr(const Node* node) {
    if (!node) {
        Op(OpCode::PushVoid);
        return;
    }
    PosScope at(pos_, node->pos);
    switch (node->kind) {
        case NodeKind::IntLiteral: Const(Value::MakeInt(As<IntLiteral>(node)->value)); return;
        case NodeKind::FloatLiteral: Const(Value::MakeFloat(As<FloatLiteral>(node)->value)); return;
        case NodeKind::StringLiteral: Const(Value::MakeString(As<StringLiteral>(node)->value)); return;
        case NodeKind::InterpolatedString: {
            const auto& segments = As<InterpolatedString>(node)->segments;
            if (segments.empty()) {
                // With no segments the loop would push nothing, so the empty string is pushed
                // explicitly.
                Const(Value::MakeString(""));
                return;
            }
            for (size_t i = 0; i < segments.size(); ++i) {
                if (segments[i].kind == InterpolationSegment::kText) {
                    Const(Value::MakeString(segments[i].text));
                } else {
                    CompileExpr(segments[i].expr.get());
                    Op(OpCode::ToStr);
                }
                // Joins each segment to the text so far, so the first needs no Add. Text "a",
                // expression x, text "b" become: push "a", load x, ToStr, Add, push "b", Add. A
                // lone expression still goes through ToStr and gives a string.
                if (i > 0) Op(OpCode::Add);
            }
            return;
        }
        case NodeKind::LogicLiteral: Op(As<LogicLiteral>(node)->value ? OpCode::PushTrue : OpCode::PushFalse); return;
        case NodeKind::Identifier: CompileIdentifier(*As<Identifier>(node)); return;
        case NodeKind::UnaryExpr: {
            const auto& unary = *As<UnaryExpr>(node);
            CompileExpr(unary.operand.get());
            if (unary.op == TokenKind::Bang) Op(OpCode::Not);
            else if (unary.op == TokenKind::Minus) Op(OpCode::Neg);
            else AddError(node->pos, "unsupported unary operator in codegen");
            return;
        }
        case NodeKind::BinaryExpr: {
            const auto& binary = *As<BinaryExpr>(node);
            // These two must not evaluate both sides up front, so they branch off before the right
            // operand is emitted.
            if (binary.op == TokenKind::AmpAmp || binary.op == TokenKind::PipePipe) {
                CompileLogical(binary);
                return;
            }
            CompileExpr(binary.left.get());
            CompileExpr(binary.right.get());
            EmitBinaryOp(binary.op, node->pos);
            return;
        }
        case NodeKind::CallExpr: CompileCall(*As<CallExpr>(node)); return;
        case NodeKind::FieldExpr: CompileField(*As<FieldExpr>(node)); return;
        case NodeKind::ObjectInit: CompileObjectInit(*As<ObjectInit>(node)); return;
        case NodeKind::ArrayLiteral: {
            const auto& elements = As<ArrayLiteral>(node)->elements;
            for (const NodePtr& element : elements) {
                CompileExpr(element.get());
                // An int among floats is widened: int times 1.0 is its exact double.
                if (widenToFloat && widenToFloat->count(element.get())) {
                    Const(Value::MakeFloat(1.0));
                    Op(OpCode::Mul);
                }
            }
            // The writer would refuse this count as well, but its message would name just the
            // operand and not the literal.
            if (elements.size() > ChunkWriter::kMaxU16) {
                AddError(node->pos, "array literal of " + std::to_string(elements.size()) +
                                        " elements exceeds the limit of 65535");
                return;
            }
            // The operand tells NewArray how many of the values just pushed are its elements; it
            // is 0 for an empty literal.
            Op(OpCode::NewArray, elements.size());
            return;
        }
        case NodeKind::IndexExpr: {
            const auto& index = *As<IndexExpr>(node);
            CompileExpr(index.object.get());
            CompileExpr(index.index.get());
            Op(OpCode::Index);
            return;
        }
        case NodeKind::MapLiteral: {
            const auto& entries = As<MapLiteral>(node)->entries;
            for (const MapEntry& entry : entries) {
                CompileExpr(entry.key.get());
                CompileExpr(entry.value.get());
            }
            if (entries.size() > ChunkWriter::kMaxU16) {
                AddError(node->pos, "map literal of " + std::to_string(entries.size()) +
                                        " entries exceeds the limit of 65535");
                return;
            }
            // The operand counts entries, not stack values: three entries leave six values, key
            // before value, and give operand 3.
            Op(OpCode::NewMap, entries.size());
            return;
        }
        default:
            AddError(node->pos, "unsupported expression in VE3 codegen");
            Op(OpCode::PushVoid);
            return;
    }
}

// Short-circuit evaluation. Either branch pushes the result afresh, so the code counts on
// JumpIfFalse consuming the left value. For false && f() the jump goes to PushFalse and f is not
// called; for true && x the result is the value of x.
void Compiler::CompileLogical(const BinaryExpr& node) {
    CompileExpr(node.left.get());
    const size_t toA = EmitJump(OpCode::JumpIfFalse);
    if (node.op == TokenKind::AmpAmp) {
        CompileExpr(node.right.get());
        const size_t toB = EmitJump(OpCode::Jump);
        // PatchJump targets the current end of the code, so this call must stand after the Jump
        // that ends the right side and before PushFalse.
        PatchJump(toA);
        Op(OpCode::PushFalse);
        PatchJump(toB);
    } else {
        // Reached when the left side is true; the jump that follows skips the right operand.
        Op(OpCode::PushTrue);
        const size_t toB = EmitJump(OpCode::Jump);
        PatchJump(toA);
        CompileExpr(node.right.get());
        PatchJump(toB);
    }
}

void Compiler::EmitBinaryOp(TokenKind op, SourcePos pos) {
    switch (op) {
        case TokenKind::Plus: Op(OpCode::Add); return;
        case TokenKind::Minus: Op(OpCode::Sub); return;
        case TokenKind::Star: Op(OpCode::Mul); return;
        case TokenKind::Slash: Op(OpCode::Div); return;
        case TokenKind::EqualEqual: Op(OpCode::Eq); return;
        case TokenKind::BangEqual: Op(OpCode::Ne); return;
        case TokenKind::Less: Op(OpCode::Lt); return;
        case TokenKind::Greater: Op(OpCode::Gt); return;
        case TokenKind::LessEqual: Op(OpCode::Le); return;
        case TokenKind::GreaterEqual: Op(OpCode::Ge); return;
        default: AddError(pos, "unsupported binary operator in codegen"); return;
    }
}

void Compiler::CompileIdentifier(const Identifier& node) {
    uint32_t index = 0;
    // Lookup goes from local to field of the current class to global, so a parameter hides a field
    // of the same name, and a field hides a global. A bare field name is read through "this".
    if (ResolveLocal(node.name, index)) {
        Op(OpCode::LoadLocal, index);
    } else if (IsCurrentClassField(node.name)) {
        EmitLoadThis();
        Named(OpCode::GetField, node.name);
    } else if (ResolveGlobal(node.name, index)) {
        Op(OpCode::LoadGlobal, index);
    } else {
        AddError(node.pos, "undeclared identifier '" + node.name + "' in codegen");
        Op(OpCode::PushVoid);
    }
}

void Compiler::CompileCall(const CallExpr& node) {
    const uint64_t argCount = node.args.size();
    // Called once the target is known, so an unresolved call emits no argument code, just the void
    // that stands in for its result.
    auto emitArgs = [&] {
        for (const NodePtr& arg : node.args) CompileExpr(arg.get());
    };
    // A callee with a dot is always compiled as a method call. The receiver goes below the
    // arguments, so obj.f(1, 2) emits obj, 1, 2, then CallMethod with the name f and count 2.
    if (const auto* field = As<FieldExpr>(node.callee.get())) {
        CompileExpr(field->object.get());
        emitArgs();
        CallMethodOp(field->field, argCount);
        return;
    }
    const auto* callee = As<Identifier>(node.callee.get());
    if (!callee) {
        AddError(node.pos, "unsupported call target in codegen");
        Op(OpCode::PushVoid);
        return;
    }
    // Bare names are tried as script functions, then natives, then methods of the current class,
    // so a function hides a method of the same name.
    auto fn = program.functionIndex.find(callee->name);
    uint32_t nativeIndex = 0;
    if (fn != program.functionIndex.end()) {
        emitArgs();
        CallOp(OpCode::Call, fn->second, argCount);
    } else if (natives && natives->IndexOf(callee->name, nativeIndex)) {
        emitArgs();
        CallOp(OpCode::CallNative, nativeIndex, argCount);
    } else if (IsCurrentClassMethod(callee->name)) {
        // A bare call to the class's own method needs an explicit receiver, pushed before the
        // arguments as in the dotted form.
        EmitLoadThis();
        emitArgs();
        CallMethodOp(callee->name, argCount);
    } else {
        AddError(node.pos, "call to unknown function '" + callee->name + "' in codegen");
        Op(OpCode::PushVoid);
    }
}

void Compiler::CompileField(const FieldExpr& node) {
    // Enum names are tested before the object is compiled, because an enum has no runtime value to
    // load. For an enum of Red, Green, Color.Green becomes the int constant 1.
    if (const auto* name = As<Identifier>(node.object.get())) {
        auto en = enums.find(name->name);
        if (en != enums.end()) {
            auto found = en->second.find(node.field);
            if (found != en->second.end()) {
                Const(Value::MakeInt(found->second));
            } else {
                AddError(node.pos, "enum '" + name->name + "' has no case '" + node.field + "'");
                Op(OpCode::PushVoid);
            }
            return;
        }
    }
    CompileExpr(node.object.get());
    Named(OpCode::GetField, node.field);
}

void Compiler::CompileObjectInit(const ObjectInit& node) {
    auto cls = program.classIndexByName.find(node.className);
    if (cls == program.classIndexByName.end()) {
        AddError(node.pos, "construction of unknown class '" + node.className + "' in codegen");
        Op(OpCode::PushVoid);
        return;
    }
    Op(OpCode::NewObject, cls->second);
    const std::vector<FieldDecl>& fields = classFields[node.className];
    // Fields are set in the class's order, inherited ones first, whatever order the literal uses,
    // so their values are also evaluated in that order. The object is not loaded again between
    // fields: the sequence relies on SetField leaving it on the stack.
    for (const FieldDecl& field : fields) {
        const Node* given = nullptr;
        bool named = false;
        for (const FieldInit& init : node.fields) {
            if (init.name == field.name) {
                given = init.value.get();
                named = true;
                break;
            }
        }
        // A value in the literal comes before the declared initialiser, which comes before the
        // type's default. The initialiser is compiled again at each construction, so it is
        // evaluated for each object.
        if (named && given) CompileExpr(given);
        else if (field.init) CompileExpr(field.init);
        else EmitFieldDefault(field.typeName);
        Named(OpCode::SetField, field.name);
    }
}

void Compiler::EmitFieldDefault(const std::string& typeName) {
    // Also used for top-level bindings without an initialiser. Type names not matched here, class
    // names among them, start as void.
    if (typeName == "int") Const(Value::MakeInt(0));
    else if (typeName == "float") Const(Value::MakeFloat(0.0));
    else if (typeName == "logic") Op(OpCode::PushFalse);
    else if (typeName == "string") Const(Value::MakeString(""));
    else if (enums.count(typeName)) Const(Value::MakeInt(0));  // an enum starts at its first case
    else Op(OpCode::PushVoid);
}

}  // namespace zorv::verse
