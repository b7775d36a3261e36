#pragma once
// The compiled form of verse: chunks of bytecode with constant pools, the
// program of chunks and classes the VM runs, the opcode table and the listing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "verse/VerseValue.h"

namespace zorv::verse {

enum class OpCode : uint8_t {
    PushConst = 0,
    PushTrue = 1,
    PushFalse = 2,
    PushVoid = 3,
    Pop = 4,
    LoadLocal = 5,
    StoreLocal = 6,
    LoadGlobal = 7,
    StoreGlobal = 8,
    Add = 9,
    Sub = 10,
    Mul = 11,
    Div = 12,
    Neg = 13,
    ToStr = 14,
    Eq = 15,
    Ne = 16,
    Lt = 17,
    Gt = 18,
    Le = 19,
    Ge = 20,
    Not = 21,
    Jump = 22,
    JumpIfFalse = 23,
    NewObject = 24,
    GetField = 25,
    SetField = 26,
    NewArray = 27,
    NewMap = 28,
    Index = 29,
    SetIndex = 30,
    ArrayLen = 31,
    IterAt = 32,
    Call = 33,
    CallNative = 34,
    CallMethod = 35,
    Return = 36,
    Halt = 37,
};

inline constexpr uint8_t kLastOpCode = static_cast<uint8_t>(OpCode::Halt);

struct Chunk {
    std::string name;
    std::vector<uint8_t> code;
    std::vector<Value> constants;
    uint32_t localCount = 0;
    uint32_t paramCount = 0;

    // Little-endian u16 at the offset; bytes past the end of the code read as 0.
    uint16_t ReadU16(size_t offset) const;
    // Index of an equal scalar constant already in the pool, else of the appended value.
    uint32_t AddConstant(const Value& value);
};

struct MethodInfo {
    std::string name;
    uint32_t functionIndex = 0;
};

struct ClassInfo {
    std::string name;
    std::vector<std::string> fieldNames;
    std::vector<MethodInfo> methods;
};

struct Program {
    Program() { main.name = "<main>"; }

    Chunk main;
    std::vector<Chunk> functions;
    std::vector<std::string> globalNames;
    std::unordered_map<std::string, uint32_t> functionIndex;
    std::vector<ClassInfo> classes;
    std::unordered_map<std::string, uint32_t> classIndexByName;
};

const char* OpCodeName(uint8_t opcode);
// Bytes of operands after the opcode byte; invalid opcodes read none.
constexpr size_t OperandBytes(uint8_t opcode) {
    switch (static_cast<OpCode>(opcode)) {
        case OpCode::PushConst:
        case OpCode::LoadLocal:
        case OpCode::StoreLocal:
        case OpCode::LoadGlobal:
        case OpCode::StoreGlobal:
        case OpCode::Jump:
        case OpCode::JumpIfFalse:
        case OpCode::NewObject:
        case OpCode::GetField:
        case OpCode::SetField:
        case OpCode::NewArray:
        case OpCode::NewMap: return 2;
        case OpCode::Call:
        case OpCode::CallNative:
        case OpCode::CallMethod: return 3;
        default: return 0;
    }
}
std::vector<std::string> ListOpCodes(const std::vector<uint8_t>& code);
std::string ListChunk(const Chunk& chunk);
std::string ListProgram(const Program& program);

}  // namespace zorv::verse
