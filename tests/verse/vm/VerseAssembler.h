#pragma once
// Hand assembly of verse chunks for the VM tests, through the checked writer.

#include <string>

#include <gtest/gtest.h>

#include "verse/VerseChunk.h"
#include "verse/VerseChunkWriter.h"

namespace zorv::test {

using verse::Chunk;
using verse::OpCode;
using verse::Value;

class Assembler {
public:
    explicit Assembler(Chunk& chunk) : writer_(chunk) {}
    ~Assembler() { EXPECT_TRUE(writer_.errors().empty()) << writer_.errors().front(); }

    Assembler& Op(OpCode op) { return Check(writer_.Emit(op)); }
    Assembler& Op(OpCode op, uint64_t operand) { return Check(writer_.Emit(op, operand)); }
    Assembler& Const(const Value& v) { return Check(writer_.EmitConstant(v)); }
    Assembler& Int(int64_t v) { return Const(Value::MakeInt(v)); }
    Assembler& Float(double v) { return Const(Value::MakeFloat(v)); }
    Assembler& Str(const std::string& s) { return Const(Value::MakeString(s)); }
    Assembler& Call(OpCode op, uint64_t index, uint64_t args) { return Check(writer_.EmitCall(op, index, args)); }
    Assembler& Field(OpCode op, const std::string& name) { return Check(writer_.EmitNamed(op, name)); }
    Assembler& Method(const std::string& name, uint64_t args) { return Check(writer_.EmitCallMethod(name, args)); }
    size_t Jump(OpCode op) { return writer_.EmitJump(op); }
    Assembler& Patch(size_t placeholder) { return Check(writer_.PatchJump(placeholder)); }
    size_t Here() const { return writer_.CodeSize(); }

private:
    Assembler& Check(bool ok) {
        EXPECT_TRUE(ok);
        return *this;
    }
    verse::ChunkWriter writer_;
};

// Appends a named function chunk and enters it in the function index. Add every
// function before assembling any, since the vector may move its chunks.
inline uint32_t AddFunction(verse::Program& program, const std::string& name, uint32_t params, uint32_t locals) {
    const auto index = static_cast<uint32_t>(program.functions.size());
    Chunk chunk;
    chunk.name = name;
    chunk.paramCount = params;
    chunk.localCount = locals;
    program.functions.push_back(std::move(chunk));
    if (name.find('.') == std::string::npos) program.functionIndex[name] = index;
    return index;
}

}  // namespace zorv::test
