/*
 * Reuses equal constants within a chunk and turns bytecode into readable listings. An instruction
 * is one opcode byte followed by OperandBytes(op) operand bytes, and each listing loop steps by
 * that sum, so code must start on an opcode. ListProgram prints main first, then the functions in
 * index order.
 */
#include "verse/VerseChunk.h"

namespace zorv::verse {

namespace {

// Indexed by the opcode byte, so the order must match OpCode; the assert below catches a wrong
// count but not two swapped names.
constexpr const char* kOpCodeNames[] = {
    "PushConst", "PushTrue",  "PushFalse", "PushVoid",   "Pop",         "LoadLocal", "StoreLocal", "LoadGlobal",
    "StoreGlobal", "Add",     "Sub",       "Mul",        "Div",         "Neg",       "ToStr",      "Eq",
    "Ne",        "Lt",        "Gt",        "Le",         "Ge",          "Not",       "Jump",       "JumpIfFalse",
    "NewObject", "GetField",  "SetField",  "NewArray",   "NewMap",      "Index",     "SetIndex",   "ArrayLen",
    "IterAt",    "Call",      "CallNative", "CallMethod", "Return",     "Halt",
};
static_assert(sizeof(kOpCodeNames) / sizeof(kOpCodeNames[0]) == kLastOpCode + 1u);

// Kinds are compared first, so int 1 and float 1.0 get separate slots. Kinds not listed in the
// switch never match and are appended anew each time.
bool SameConstant(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ValueKind::Int: return a.intValue == b.intValue;
        case ValueKind::Float: return a.floatValue == b.floatValue;  // 0.0 and -0.0 share; NaN never does
        case ValueKind::Logic: return a.logicValue == b.logicValue;
        case ValueKind::String: return a.Text() == b.Text();
        case ValueKind::Void: return true;
        default: return false;
    }
}

// For these opcodes the u16 operand indexes the constants; a Call or NewObject operand indexes
// another table and must not be looked up there.
bool HasNameComment(uint8_t op) {
    return op == static_cast<uint8_t>(OpCode::PushConst) || op == static_cast<uint8_t>(OpCode::GetField) ||
           op == static_cast<uint8_t>(OpCode::SetField) || op == static_cast<uint8_t>(OpCode::CallMethod);
}

}  // namespace

// Low byte first, and a byte past the end reads as 0: hex bytes 34 12 give 0x1234, a lone 34 gives
// 0x0034.
uint16_t Chunk::ReadU16(size_t offset) const {
    const uint16_t lo = offset < code.size() ? code[offset] : 0;
    const uint16_t hi = offset + 1 < code.size() ? code[offset + 1] : 0;
    return static_cast<uint16_t>(lo | (hi << 8));
}

// Entries are not moved, so indexes already emitted stay valid. No limit applies here; ChunkWriter
// checks that the index fits a u16.
uint32_t Chunk::AddConstant(const Value& value) {
    for (size_t i = 0; i < constants.size(); ++i) {
        if (SameConstant(constants[i], value)) return static_cast<uint32_t>(i);
    }
    constants.push_back(value);
    return static_cast<uint32_t>(constants.size() - 1);
}

const char* OpCodeName(uint8_t opcode) { return opcode <= kLastOpCode ? kOpCodeNames[opcode] : "<bad>"; }

std::vector<std::string> ListOpCodes(const std::vector<uint8_t>& code) {
    std::vector<std::string> names;
    for (size_t pc = 0; pc < code.size(); pc += 1 + OperandBytes(code[pc])) names.emplace_back(OpCodeName(code[pc]));
    return names;
}

std::string ListChunk(const Chunk& chunk) {
    std::string out = "chunk '" + chunk.name + "' (locals=" + std::to_string(chunk.localCount) +
                      ", params=" + std::to_string(chunk.paramCount) + ")\n";
    size_t pc = 0;
    while (pc < chunk.code.size()) {
        const uint8_t op = chunk.code[pc];
        const size_t operandBytes = OperandBytes(op);
        out += "  " + std::to_string(pc) + ": " + OpCodeName(op);
        // An opcode at 4 with two operand bytes needs a code size of at least 7.
        if (pc + 1 + operandBytes > chunk.code.size()) {
            // The operands would run past the code: show that and stop rather than invent them.
            out += " <truncated>\n";
            break;
        }
        if (operandBytes > 0) {
            const uint16_t operand = chunk.ReadU16(pc + 1);
            out += " " + std::to_string(operand);
            if (operandBytes == 3) out += " " + std::to_string(chunk.code[pc + 3]);
            if (HasNameComment(op) && operand < chunk.constants.size()) {
                out += "  ; " + DescribeValue(chunk.constants[operand]);
            }
        }
        out += "\n";
        pc += 1 + operandBytes;
    }
    return out;
}

std::string ListProgram(const Program& program) {
    std::string out = ListChunk(program.main);
    for (const Chunk& chunk : program.functions) out += "\n" + ListChunk(chunk);
    return out;
}

}  // namespace zorv::verse
