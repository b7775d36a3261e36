/*
 * Appends instructions to a chunk and rejects those whose operands do not fit their encoding.
 * Limits are checked before the opcode byte is pushed, so a refused instruction adds nothing to
 * the code and leaves a message in errors_. Forward jumps take two steps: EmitJump reserves the
 * operand and returns its offset, and PatchJump later fills in the current end of the code. Jump
 * targets are absolute offsets in the chunk.
 */
#include "verse/VerseChunkWriter.h"

namespace zorv::verse {

namespace {

bool IsJump(OpCode op) { return op == OpCode::Jump || op == OpCode::JumpIfFalse; }
bool IsCall(OpCode op) { return op == OpCode::Call || op == OpCode::CallNative || op == OpCode::CallMethod; }

}  // namespace

// The result is always false, so a caller can record the message and fail in one return statement.
bool ChunkWriter::Refuse(std::string message) {
    errors_.push_back("chunk '" + chunk_.name + "': " + std::move(message));
    return false;
}

// Low byte first, the order that ReadU16 expects and PatchJump repeats.
void ChunkWriter::PutU16(uint16_t v) {
    chunk_.code.push_back(static_cast<uint8_t>(v & 0xFF));
    chunk_.code.push_back(static_cast<uint8_t>(v >> 8));
}

bool ChunkWriter::Emit(OpCode op) {
    if (OperandBytes(static_cast<uint8_t>(op)) != 0) {
        return Refuse(std::string(OpCodeName(static_cast<uint8_t>(op))) + " needs an operand");
    }
    chunk_.code.push_back(static_cast<uint8_t>(op));
    return true;
}

bool ChunkWriter::Emit(OpCode op, uint64_t operand) {
    const char* name = OpCodeName(static_cast<uint8_t>(op));
    if (OperandBytes(static_cast<uint8_t>(op)) != 2) return Refuse(std::string(name) + " takes no single u16 operand");
    // Checked at 64 bits, before the cast below could wrap: 65536 would otherwise be stored as 0.
    if (operand > kMaxU16) {
        if (IsJump(op)) return Refuse("jump target " + std::to_string(operand) + " beyond code offset 65535");
        return Refuse("operand " + std::to_string(operand) + " of " + name + " exceeds 65535");
    }
    chunk_.code.push_back(static_cast<uint8_t>(op));
    PutU16(static_cast<uint16_t>(operand));
    return true;
}

// Encoded in four bytes: opcode, u16 index, then a one-byte argument count, hence the limit of
// 255.
bool ChunkWriter::EmitCall(OpCode op, uint64_t index, uint64_t argCount) {
    const char* name = OpCodeName(static_cast<uint8_t>(op));
    if (!IsCall(op)) return Refuse(std::string(name) + " is not a call");
    if (index > kMaxU16) return Refuse("operand " + std::to_string(index) + " of " + name + " exceeds 65535");
    if (argCount > kMaxArgs) {
        return Refuse("call with " + std::to_string(argCount) + " arguments exceeds the limit of 255");
    }
    chunk_.code.push_back(static_cast<uint8_t>(op));
    PutU16(static_cast<uint16_t>(index));
    chunk_.code.push_back(static_cast<uint8_t>(argCount));
    return true;
}

// Index 65535 is the last that fits, so a table holds at most 65536 constants; a value already in
// it can still be pushed when it is full.
bool ChunkWriter::EmitConstant(const Value& value) {
    const size_t before = chunk_.constants.size();
    const uint32_t index = chunk_.AddConstant(value);
    if (index > kMaxU16) {
        chunk_.constants.resize(before);  // an unusable slot is not kept
        return Refuse("more than 65536 constants");
    }
    return Emit(OpCode::PushConst, index);
}

bool ChunkWriter::InternName(const std::string& name, uint64_t& index) {
    const size_t before = chunk_.constants.size();
    index = chunk_.AddConstant(Value::MakeString(name));
    if (index > kMaxU16) {
        chunk_.constants.resize(before);
        return Refuse("more than 65536 constants");
    }
    return true;
}

bool ChunkWriter::EmitNamed(OpCode op, const std::string& name) {
    if (op != OpCode::GetField && op != OpCode::SetField) {
        return Refuse(std::string(OpCodeName(static_cast<uint8_t>(op))) + " takes no field name");
    }
    uint64_t index = 0;
    return InternName(name, index) && Emit(op, index);
}

bool ChunkWriter::EmitCallMethod(const std::string& name, uint64_t argCount) {
    // Tested before the name is interned, so a call refused for its argument count adds no
    // constant.
    if (argCount > kMaxArgs) {
        return Refuse("call with " + std::to_string(argCount) + " arguments exceeds the limit of 255");
    }
    uint64_t index = 0;
    return InternName(name, index) && EmitCall(OpCode::CallMethod, index, argCount);
}

// Returns the offset of the first operand byte, not of the opcode: a jump emitted at 10 returns
// 11, and the next instruction starts at 13.
size_t ChunkWriter::EmitJump(OpCode op) {
    if (!IsJump(op)) {
        Refuse(std::string(OpCodeName(static_cast<uint8_t>(op))) + " is not a jump");
        return CodeSize();
    }
    chunk_.code.push_back(static_cast<uint8_t>(op));
    const size_t placeholder = CodeSize();
    PutU16(0);
    return placeholder;
}

// With the placeholder at 11 and the code now 300 bytes long, byte 11 becomes 0x2C and byte 12
// becomes 0x01. A target right after the operand is allowed.
bool ChunkWriter::PatchJump(size_t placeholder) {
    const size_t target = CodeSize();
    if (placeholder + 2 > target) return Refuse("jump placeholder " + std::to_string(placeholder) + " outside the code");
    if (target > kMaxU16) return Refuse("jump target " + std::to_string(target) + " beyond code offset 65535");
    chunk_.code[placeholder] = static_cast<uint8_t>(target & 0xFF);
    chunk_.code[placeholder + 1] = static_cast<uint8_t>(target >> 8);
    return true;
}

// For targets already known, such as a jump backwards; no patching follows.
bool ChunkWriter::EmitJumpTo(OpCode op, size_t target) {
    if (!IsJump(op)) return Refuse(std::string(OpCodeName(static_cast<uint8_t>(op))) + " is not a jump");
    return Emit(op, target);
}

}  // namespace zorv::verse
