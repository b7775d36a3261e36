#pragma once
// Appends instructions to a chunk and refuses any operand that does not fit its
// encoded width, so an oversized program is reported instead of wrapping.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "verse/VerseChunk.h"

namespace zorv::verse {

class ChunkWriter {
public:
    static constexpr uint64_t kMaxU16 = 0xFFFF;
    static constexpr uint64_t kMaxArgs = 0xFF;

    explicit ChunkWriter(Chunk& chunk) : chunk_(chunk) {}

    // Each returns false, emits nothing and records a message when it refuses.
    bool Emit(OpCode op);                                        // an opcode without operands
    bool Emit(OpCode op, uint64_t operand);                      // an opcode with one u16 operand
    bool EmitCall(OpCode op, uint64_t index, uint64_t argCount); // Call, CallNative, CallMethod
    bool EmitConstant(const Value& value);                       // PushConst of an interned constant
    bool EmitNamed(OpCode op, const std::string& name);          // GetField or SetField by name
    bool EmitCallMethod(const std::string& name, uint64_t argCount);

    // A forward jump with a placeholder target, patched later to the end of the code.
    size_t EmitJump(OpCode op);
    bool PatchJump(size_t placeholder);
    // A jump to a known target, such as the head of a loop.
    bool EmitJumpTo(OpCode op, size_t target);

    size_t CodeSize() const { return chunk_.code.size(); }
    Chunk& chunk() { return chunk_; }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    bool Refuse(std::string message);
    void PutU16(uint16_t v);
    bool InternName(const std::string& name, uint64_t& index);

    Chunk& chunk_;
    std::vector<std::string> errors_;
};

}  // namespace zorv::verse
