#pragma once
// Hand assembly of verse chunks for the VM tests, through the checked writer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "verse/VerseChunk.h"
#include "verse/VerseChunkWriter.h"
#include "verse/VerseVM.h"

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

// One hand-assembled main chunk and what running it must give.
struct MainCase {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<Value> constants;
    std::vector<Value> locals;
    Value expected;     // when error is empty
    const char* error;  // the whole error text otherwise
};

// Runs each case's code as the program's main chunk over its locals.
template <size_t N>
void RunMainCases(const MainCase (&cases)[N]) {
    for (const MainCase& c : cases) {
        verse::Program program;
        program.main.code = c.code;
        program.main.constants = c.constants;
        program.main.localCount = static_cast<uint32_t>(c.locals.size());
        verse::VM vm(&program, nullptr);
        std::vector<Value> locals = c.locals;
        const verse::ExecResult r = vm.Execute(program.main, locals);
        if (*c.error) {
            EXPECT_FALSE(r.ok) << c.name;
            EXPECT_EQ(r.error, c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.value.kind, c.expected.kind) << c.name;
        EXPECT_TRUE(r.value.Equals(c.expected)) << c.name << ": " << verse::DescribeValue(r.value);
    }
}

}  // namespace zorv::test
