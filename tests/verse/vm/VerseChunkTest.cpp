/*
 * Covers how a Chunk pools constants, how chunks are listed as text, and how ChunkWriter refuses
 * what the encoding cannot hold. The writer appends straight to the Chunk it was built on, so the
 * tests mix its calls with direct edits of code and constants and then read that same chunk back.
 * An instruction is one opcode byte plus 0, 2 or 3 operand bytes, so listed offsets advance by 1,
 * 3 or 4. A refused call returns false and adds a message naming the chunk to errors().
 */
#include "verse/VerseChunk.h"

#include <cmath>

#include <gtest/gtest.h>

#include "verse/VerseChunkWriter.h"

namespace zorv::verse {
namespace {

// Locals come before params in the argument list: Named("Dog.speak", 3, 1) has three locals and
// one parameter.
Chunk Named(std::string name, uint32_t locals = 0, uint32_t params = 0) {
    Chunk chunk;
    chunk.name = std::move(name);
    chunk.localCount = locals;
    chunk.paramCount = params;
    return chunk;
}

TEST(VerseChunk, ConstantsAreInternedByKindAndValue) {
    Chunk chunk;
    EXPECT_EQ(chunk.AddConstant(Value::MakeInt(1)), 0u);
    EXPECT_EQ(chunk.AddConstant(Value::MakeFloat(1.0)), 1u);
    EXPECT_EQ(chunk.AddConstant(Value::MakeString("1")), 2u);
    EXPECT_EQ(chunk.AddConstant(Value::MakeLogic(true)), 3u);
    // Finds the Int already at index 0 and adds nothing, which is why the Void below gets index 4.
    EXPECT_EQ(chunk.AddConstant(Value::MakeInt(1)), 0u);
    EXPECT_EQ(chunk.AddConstant(Value::MakeVoid()), 4u);

    Chunk floats;
    EXPECT_EQ(floats.AddConstant(Value::MakeFloat(0.0)), 0u);
    // Zeros of either sign compare equal and share the slot of the first one added, while NaN
    // equals nothing, so each NaN takes a new slot.
    EXPECT_EQ(floats.AddConstant(Value::MakeFloat(-0.0)), 0u);
    EXPECT_EQ(floats.AddConstant(Value::MakeFloat(std::nan(""))), 1u);
    EXPECT_EQ(floats.AddConstant(Value::MakeFloat(std::nan(""))), 2u);
    const Value array = Value::MakeArray({});
    EXPECT_EQ(floats.AddConstant(array), 3u);
    EXPECT_EQ(floats.AddConstant(array), 4u);  // storage values never share a slot
}

TEST(VerseChunk, ListingOfASmallMainChunk) {
    Chunk chunk = Named("<main>");
    ChunkWriter w(chunk);
    ASSERT_TRUE(w.EmitConstant(Value::MakeInt(42)));
    ASSERT_TRUE(w.Emit(OpCode::StoreGlobal, 0));
    ASSERT_TRUE(w.Emit(OpCode::Halt));
    // Only operands that index the constant pool get a comment after the semicolon; StoreGlobal's
    // 0 is listed bare.
    EXPECT_EQ(ListChunk(chunk),
              "chunk '<main>' (locals=0, params=0)\n"
              "  0: PushConst 0  ; 42\n"
              "  3: StoreGlobal 0\n"
              "  6: Halt\n");
}

TEST(VerseChunk, ListingOfCallsFieldsAndBadBytes) {
    Chunk chunk = Named("Dog.speak", 3, 1);
    ChunkWriter w(chunk);
    ASSERT_TRUE(w.Emit(OpCode::LoadLocal, 0));
    ASSERT_TRUE(w.EmitNamed(OpCode::GetField, "name"));
    // "name" took pool index 0, so "bark" gets 1. A two-byte index and a one-byte argument count
    // make four bytes, which puts the next instruction at 10.
    ASSERT_TRUE(w.EmitCallMethod("bark", 2));
    ASSERT_TRUE(w.EmitCall(OpCode::CallNative, 4, 1));
    ASSERT_TRUE(w.EmitCall(OpCode::CallMethod, 9, 0));  // name index beyond the pool: no comment
    // No opcode has the value 200, so the byte is added past the writer. The listing counts it as
    // one byte and picks up again at 19.
    chunk.code.push_back(200);
    ASSERT_TRUE(w.Emit(OpCode::Return));
    EXPECT_EQ(ListChunk(chunk),
              "chunk 'Dog.speak' (locals=3, params=1)\n"
              "  0: LoadLocal 0\n"
              "  3: GetField 0  ; \"name\"\n"
              "  6: CallMethod 1 2  ; \"bark\"\n"
              "  10: CallNative 4 1\n"
              "  14: CallMethod 9 0\n"
              "  18: <bad>\n"
              "  19: Return\n");
    EXPECT_EQ(ListOpCodes(chunk.code),
              (std::vector<std::string>{"LoadLocal", "GetField", "CallMethod", "CallNative", "CallMethod", "<bad>",
                                        "Return"}));
}

TEST(VerseChunk, ListingStopsAtATruncatedOperand) {
    Chunk chunk = Named("f");
    // Jump needs two operand bytes and has one, so the listing marks it and ends there.
    chunk.code = {static_cast<uint8_t>(OpCode::PushTrue), static_cast<uint8_t>(OpCode::Jump), 1};
    EXPECT_EQ(ListChunk(chunk), "chunk 'f' (locals=0, params=0)\n  0: PushTrue\n  1: Jump <truncated>\n");
    // Operands are stored low byte first: 1 + 0 * 256 = 1.
    EXPECT_EQ(chunk.ReadU16(2), 1u);  // the byte past the end reads as 0
    EXPECT_EQ(ListChunk(Named("empty")), "chunk 'empty' (locals=0, params=0)\n");
}

TEST(VerseChunk, ProgramListingSeparatesChunksWithABlankLine) {
    Program program;
    program.main.code = {static_cast<uint8_t>(OpCode::Halt)};
    program.functions.push_back(Named("f"));
    program.functions[0].code = {static_cast<uint8_t>(OpCode::PushVoid), static_cast<uint8_t>(OpCode::Return)};
    // Main comes first, and the blank line belongs to the start of the chunk after it, so none
    // trails the listing.
    EXPECT_EQ(ListProgram(program),
              "chunk '<main>' (locals=0, params=0)\n  0: Halt\n"
              "\nchunk 'f' (locals=0, params=0)\n  0: PushVoid\n  1: Return\n");
}

TEST(VerseChunk, OpcodeTable) {
    // Fixed numbers pin the byte encoding: an opcode inserted before Halt shifts it away from 37
    // and fails here.
    EXPECT_STREQ(OpCodeName(0), "PushConst");
    EXPECT_STREQ(OpCodeName(23), "JumpIfFalse");
    EXPECT_STREQ(OpCodeName(37), "Halt");
    EXPECT_STREQ(OpCodeName(38), "<bad>");
    EXPECT_STREQ(OpCodeName(255), "<bad>");
    size_t two = 0, three = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int op = 0; op < 256; ++op) {
        const size_t n = OperandBytes(static_cast<uint8_t>(op));
        two += n == 2;
        three += n == 3;
        if (op > 37) {
            EXPECT_EQ(n, 0u);
        }
    }
    EXPECT_EQ(two, 12u);
    // The three are Call, CallNative and CallMethod, which carry an argument count after their
    // index.
    EXPECT_EQ(three, 3u);
}

// Operands past their encoded widths are refused with a message, never wrapped.
TEST(VerseChunkWriter, RefusesOperandsBeyondTheirWidths) {
    Chunk chunk = Named("big");
    ChunkWriter w(chunk);
    // 65535 is the largest value two bytes hold; the next line is one past it.
    EXPECT_TRUE(w.Emit(OpCode::LoadLocal, 65535));
    EXPECT_FALSE(w.Emit(OpCode::LoadLocal, 65536));
    EXPECT_FALSE(w.Emit(OpCode::StoreGlobal, 70000));
    EXPECT_FALSE(w.EmitCall(OpCode::Call, 65536, 0));
    // The argument count has a single byte, so 255 is its limit even when the index fits.
    EXPECT_FALSE(w.EmitCall(OpCode::Call, 1, 256));
    EXPECT_FALSE(w.EmitCallMethod("m", 300));
    EXPECT_FALSE(w.Emit(OpCode::Jump, 65536));
    EXPECT_FALSE(w.Emit(OpCode::Add, 1));       // Add has no operand
    EXPECT_FALSE(w.Emit(OpCode::PushConst));    // PushConst needs one
    EXPECT_EQ(chunk.code.size(), 3u);           // only the first LoadLocal went in
    // One message for each refusal, in call order: [2] is the Call with index 65536, [3] the one
    // with 256 arguments, [5] the Jump. A refused call inserted above shifts these indexes.
    ASSERT_EQ(w.errors().size(), 8u);
    EXPECT_EQ(w.errors()[0], "chunk 'big': operand 65536 of LoadLocal exceeds 65535");
    EXPECT_EQ(w.errors()[2], "chunk 'big': operand 65536 of Call exceeds 65535");
    EXPECT_EQ(w.errors()[3], "chunk 'big': call with 256 arguments exceeds the limit of 255");
    EXPECT_EQ(w.errors()[5], "chunk 'big': jump target 65536 beyond code offset 65535");
}

TEST(VerseChunkWriter, RefusesTheConstantPastTheLastIndex) {
    Chunk chunk = Named("consts");
    // Fills the pool directly so that Int i sits at index i, using up every index from 0 to 65535.
    for (int64_t i = 0; i < 65536; ++i) chunk.constants.push_back(Value::MakeInt(i));
    ChunkWriter w(chunk);
    EXPECT_TRUE(w.EmitConstant(Value::MakeInt(65535)));  // already pooled, at the last index
    EXPECT_FALSE(w.EmitConstant(Value::MakeInt(65536)));
    // A field name needs a pool slot too, so a full pool refuses it as well.
    EXPECT_FALSE(w.EmitNamed(OpCode::GetField, "x"));
    EXPECT_EQ(chunk.constants.size(), 65536u);
    EXPECT_EQ(w.errors().back(), "chunk 'consts': more than 65536 constants");
}

TEST(VerseChunkWriter, ForwardJumpsPatchToTheEndAndRefuseFarTargets) {
    Chunk chunk = Named("jumps");
    ChunkWriter w(chunk);
    const size_t placeholder = w.EmitJump(OpCode::JumpIfFalse);
    ASSERT_TRUE(w.Emit(OpCode::PushTrue));
    ASSERT_TRUE(w.PatchJump(placeholder));
    // EmitJump returns the offset of the operand, not of the opcode. JumpIfFalse fills bytes 0 to
    // 2 and PushTrue byte 3, so the patched target is 4, the end of the code at that moment.
    EXPECT_EQ(chunk.ReadU16(placeholder), 4u);
    ASSERT_TRUE(w.EmitJumpTo(OpCode::Jump, 0));

    const size_t far = w.EmitJump(OpCode::Jump);
    // Pads the code so that its end, the target PatchJump would write, is 65536, one more than an
    // operand can hold.
    chunk.code.resize(65536, static_cast<uint8_t>(OpCode::PushVoid));
    EXPECT_FALSE(w.PatchJump(far));
    // The refused jump keeps a target of 0, so the returned false or errors() is what tells a
    // caller that the chunk is not usable.
    EXPECT_EQ(chunk.ReadU16(far), 0u);
    EXPECT_EQ(w.errors().back(), "chunk 'jumps': jump target 65536 beyond code offset 65535");
}

}  // namespace
}  // namespace zorv::verse
