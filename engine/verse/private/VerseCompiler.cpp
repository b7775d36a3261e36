/*
 * Drives code generation for a whole program and keeps the tables that name lookup uses.
 * CompileProgram first gathers classes, enums, functions and globals and reserves an empty chunk
 * for each function and method, then fills the chunks one at a time, and compiles the top-level
 * code into main last. While a body is open, chunk, writer_, scopes and loops belong to it, and
 * BeginBody resets them for the next. Errors are collected rather than thrown, so a single run can
 * report several.
 */
#include "verse/VerseCompiler.h"

#include <functional>

namespace zorv::verse {

// Both pointers are borrowed and may be null: without natives no call resolves to one, and without
// the set no array element is widened.
Compiler::Compiler(const NativeRegistry* natives, const std::unordered_set<const Node*>* widenToFloat)
    : natives(natives), widenToFloat(widenToFloat) {}

void Compiler::AddError(SourcePos pos, std::string message) { errors.push_back({pos, std::move(message)}); }

// --- emission -------------------------------------------------------------

void Compiler::Refused() {
    // Copies the writer's messages not yet seen into errors, giving them the source position now
    // being compiled. The counter keeps an earlier message from being reported twice.
    if (!writer_) return;
    const auto& list = writer_->errors();
    for (; writerErrorsSeen_ < list.size(); ++writerErrorsSeen_) AddError(pos_, list[writerErrorsSeen_]);
}

void Compiler::Op(OpCode op) {
    if (!writer_->Emit(op)) Refused();
}
void Compiler::Op(OpCode op, uint64_t operand) {
    if (!writer_->Emit(op, operand)) Refused();
}
void Compiler::Const(const Value& value) {
    if (!writer_->EmitConstant(value)) Refused();
}
void Compiler::Named(OpCode op, const std::string& name) {
    if (!writer_->EmitNamed(op, name)) Refused();
}
void Compiler::CallOp(OpCode op, uint64_t index, uint64_t argCount) {
    if (!writer_->EmitCall(op, index, argCount)) Refused();
}
void Compiler::CallMethodOp(const std::string& name, uint64_t argCount) {
    if (!writer_->EmitCallMethod(name, argCount)) Refused();
}
size_t Compiler::EmitJump(OpCode op) { return writer_->EmitJump(op); }
void Compiler::PatchJump(size_t placeholder) {
    if (!writer_->PatchJump(placeholder)) Refused();
}
void Compiler::PatchJumpTo(size_t placeholder, size_t target) {
    // Writes the operand straight into the chunk, so the range check that the writer would do is
    // repeated here. The placeholder must come from EmitJump on the same chunk.
    if (target > ChunkWriter::kMaxU16) {
        AddError(pos_, "chunk '" + chunk->name + "': jump target " + std::to_string(target) +
                           " beyond code offset 65535");
        return;
    }
    chunk->code[placeholder] = static_cast<uint8_t>(target & 0xFF);
    chunk->code[placeholder + 1] = static_cast<uint8_t>(target >> 8);
}
void Compiler::EmitJumpTo(OpCode op, size_t target) {
    if (!writer_->EmitJumpTo(op, target)) Refused();
}

void Compiler::EmitLoadThis() {
    uint32_t slot = 0;
    // CompileMethod declares "this" before the parameters, so slot 0 is also where the lookup
    // finds it.
    if (!ResolveLocal("this", slot)) slot = 0;
    Op(OpCode::LoadLocal, slot);
}

// --- locals and names -----------------------------------------------------

uint32_t Compiler::DeclareLocal(const std::string& name) {
    // Slots are numbered in order of declaration, so parameters must be declared before anything
    // else to land in the first ones. A shadowing name gets a new slot and leaves the outer
    // variable's slot alone.
    if (scopes.empty()) PushScope();
    const uint32_t slot = chunk->localCount++;
    scopes.back()[name] = slot;
    return slot;
}

// Takes a slot without entering a name in the scopes, so no identifier in the source can resolve
// to it.
uint32_t Compiler::DeclareHidden() { return chunk->localCount++; }

// Searches from the innermost scope outwards, so the nearest declaration wins. slot is left
// untouched when nothing is found.
bool Compiler::ResolveLocal(const std::string& name, uint32_t& slot) const {
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        auto found = it->find(name);
        if (found != it->end()) {
            slot = found->second;
            return true;
        }
    }
    return false;
}

bool Compiler::ResolveGlobal(const std::string& name, uint32_t& index) const {
    auto it = globals.find(name);
    if (it == globals.end()) return false;
    index = it->second;
    return true;
}

// Inherited fields count too, since classFields holds the flattened list of each class.
bool Compiler::IsCurrentClassField(const std::string& name) const {
    if (currentClass.empty()) return false;
    auto it = classFields.find(currentClass);
    if (it == classFields.end()) return false;
    for (const FieldDecl& field : it->second) {
        if (field.name == name) return true;
    }
    return false;
}

// The method tables already include inherited methods, so the superclass chain need not be walked
// here.
bool Compiler::IsCurrentClassMethod(const std::string& name) const {
    if (currentClass.empty()) return false;
    auto it = program.classIndexByName.find(currentClass);
    if (it == program.classIndexByName.end()) return false;
    for (const MethodInfo& method : program.classes[it->second].methods) {
        if (method.name == name) return true;
    }
    return false;
}

// --- passes ---------------------------------------------------------------

void Compiler::CollectClasses(const NodeList& nodes) {
    // emplace keeps the first declaration of a name, so both recursive walks below see one
    // declaration per class.
    std::unordered_map<std::string, const ClassDecl*> byName;
    for (const NodePtr& node : nodes) {
        if (const auto* decl = As<ClassDecl>(node.get())) byName.emplace(decl->name, decl);
    }

    // The entry exists before the recursion, so a chain back to a class stops there.
    std::function<const std::vector<FieldDecl>&(const std::string&)> collectFields =
        [&](const std::string& name) -> const std::vector<FieldDecl>& {
        auto found = classFields.find(name);
        if (found != classFields.end()) return found->second;
        classFields[name];
        // Built in a local because the recursion adds entries to the same map; the finished list
        // then replaces the empty entry.
        std::vector<FieldDecl> fields;
        auto decl = byName.find(name);
        if (decl != byName.end()) {
            const ClassDecl& cls = *decl->second;
            // This copies the superclass list, so inherited fields come first and the superclass's
            // own entry is unchanged. With A { x } and B extending A with { y }, B ends up with x,
            // y.
            if (!cls.superclass.empty() && byName.count(cls.superclass)) fields = collectFields(cls.superclass);
            // The raw init pointer refers into the syntax tree, which must stay alive until every
            // body has been compiled.
            for (const ClassField& field : cls.fields) fields.push_back({field.name, field.typeName, field.init.get()});
        }
        auto& entry = classFields[name];
        entry = std::move(fields);
        return entry;
    };

    for (const NodePtr& node : nodes) {
        const auto* decl = As<ClassDecl>(node.get());
        if (!decl) continue;
        ClassInfo info;
        info.name = decl->name;
        for (const FieldDecl& field : collectFields(decl->name)) info.fieldNames.push_back(field.name);
        if (program.classIndexByName.count(decl->name)) continue;  // the checker reports the second class
        program.classIndexByName[decl->name] = static_cast<uint32_t>(program.classes.size());
        program.classes.push_back(std::move(info));
    }

    std::unordered_map<std::string, std::unordered_map<std::string, uint32_t>> methodIndex;
    for (const NodePtr& node : nodes) {
        const auto* decl = As<ClassDecl>(node.get());
        if (!decl) continue;
        for (const NodePtr& member : decl->methods) {
            const auto* method = As<FunctionDecl>(member.get());
            if (!method) continue;
            // The index is the chunk's future position in program.functions. It is fixed now,
            // while the chunk is still empty, so method tables can refer to bodies compiled later.
            const auto index = static_cast<uint32_t>(program.functions.size());
            Chunk chunk;
            chunk.name = decl->name + "." + method->name;
            program.functions.push_back(std::move(chunk));
            methodIndex[decl->name][method->name] = index;
            pendingMethods.push_back({decl->name, method, index});
        }
    }

    // Walks the superclass chain once; a chain that comes back to a class ends there.
    std::unordered_set<std::string> visiting;
    std::function<std::vector<MethodInfo>(const std::string&)> collectMethods =
        [&](const std::string& name) -> std::vector<MethodInfo> {
        std::vector<MethodInfo> table;
        auto decl = byName.find(name);
        if (decl == byName.end() || !visiting.insert(name).second) return table;
        const ClassDecl& cls = *decl->second;
        if (!cls.superclass.empty() && byName.count(cls.superclass)) table = collectMethods(cls.superclass);
        for (const NodePtr& member : cls.methods) {
            const auto* method = As<FunctionDecl>(member.get());
            if (!method) continue;
            const uint32_t index = methodIndex[name][method->name];
            bool replaced = false;
            // An override keeps the inherited entry's place and changes just its function index.
            // If the superclass has Tick at 0 and Draw at 1 and the subclass defines Draw as
            // function 2, its table is Tick 0, Draw 2.
            for (MethodInfo& entry : table) {
                if (entry.name == method->name) {
                    entry.functionIndex = index;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) table.push_back({method->name, index});
        }
        // The set holds just the chain being walked. If the name stayed in it, a later subclass of
        // this class would get an empty inherited table.
        visiting.erase(name);
        return table;
    };
    for (ClassInfo& info : program.classes) info.methods = collectMethods(info.name);
}

// Keeps a pointer into program.functions, so that vector must not grow while a body is open; the
// chunks are therefore all reserved before the first call.
void Compiler::BeginBody(Chunk& target) {
    chunk = &target;
    writer_ = std::make_unique<ChunkWriter>(target);
    // A new writer starts with an empty error list, so the count of seen messages must restart
    // with it.
    writerErrorsSeen_ = 0;
    scopes.clear();
    loops.clear();
    PushScope();
}

// Leaves one value for Return in each case. A block pushes void after its last statement, for
// control that reaches its end; an expression body returns its own value.
void Compiler::EmitBody(const Node* body) {
    if (!body) {
        Op(OpCode::PushVoid);
    } else if (body->kind == NodeKind::BlockStmt) {
        CompileStmt(body);
        Op(OpCode::PushVoid);
    } else {
        CompileExpr(body);
    }
    Op(OpCode::Return);
    PopScope();
}

void Compiler::CompileFunction(const FunctionDecl& decl, uint32_t functionIndex) {
    Chunk& target = program.functions[functionIndex];
    BeginBody(target);
    pos_ = decl.pos;
    target.paramCount = static_cast<uint32_t>(decl.params.size());
    // Parameter i takes slot i, as the new chunk has no locals yet.
    for (const Param& param : decl.params) DeclareLocal(param.name);
    EmitBody(decl.body.get());
}

void Compiler::CompileMethod(const PendingMethod& method) {
    Chunk& target = program.functions[method.functionIndex];
    BeginBody(target);
    pos_ = method.decl->pos;
    currentClass = method.className;
    // The receiver counts as a parameter: a method with two declared parameters has paramCount 3,
    // with "this" in slot 0 and the others in slots 1 and 2. The argument count in CallMethod
    // leaves the receiver out.
    target.paramCount = static_cast<uint32_t>(method.decl->params.size()) + 1;
    DeclareLocal("this");
    for (const Param& param : method.decl->params) DeclareLocal(param.name);
    EmitBody(method.decl->body.get());
    // Main is compiled after the methods, and its bare names must not resolve to the members of
    // the last class.
    currentClass.clear();
}

CodegenResult Compiler::CompileProgram(const NodeList& nodes) {
    // Clears the tables of any earlier run, so one Compiler can compile several programs in turn.
    program = Program();
    errors.clear();
    globals.clear();
    classFields.clear();
    enums.clear();
    pendingMethods.clear();
    currentClass.clear();

    CollectClasses(nodes);

    for (const NodePtr& node : nodes) {
        const auto* decl = As<EnumDecl>(node.get());
        if (!decl) continue;
        auto& cases = enums[decl->name];
        // A case's value is its position: in an enum of Red, Green, Blue, Green is 1.
        for (size_t i = 0; i < decl->cases.size(); ++i) cases[decl->cases[i]] = static_cast<uint32_t>(i);
    }

    // Every name is known before any code is emitted, whatever the source order.
    std::vector<const FunctionDecl*> firstDecls;
    for (const NodePtr& node : nodes) {
        if (const auto* fn = As<FunctionDecl>(node.get())) {
            if (program.functionIndex.count(fn->name)) continue;
            // Method chunks were added by CollectClasses, so with three methods the first plain
            // function gets index 3.
            program.functionIndex[fn->name] = static_cast<uint32_t>(program.functions.size());
            Chunk chunk;
            chunk.name = fn->name;
            program.functions.push_back(std::move(chunk));
            firstDecls.push_back(fn);
        } else if (const auto* binding = As<BindingDecl>(node.get())) {
            // A repeated binding shares the first one's index, which keeps globalNames free of
            // duplicates.
            if (globals.count(binding->name)) continue;
            globals[binding->name] = static_cast<uint32_t>(program.globalNames.size());
            program.globalNames.push_back(binding->name);
        }
    }

    // A second function of one name is rejected by the checker; only the first
    // gets a body, so one chunk never holds two.
    for (const FunctionDecl* fn : firstDecls) CompileFunction(*fn, program.functionIndex[fn->name]);
    for (const PendingMethod& method : pendingMethods) CompileMethod(method);

    BeginBody(program.main);
    program.main.name = "<main>";
    // Bindings and statements are emitted in source order, so an initialiser runs after the
    // top-level code above it.
    for (const NodePtr& node : nodes) {
        switch (node->kind) {
            case NodeKind::BindingDecl: {
                const auto& binding = *As<BindingDecl>(node.get());
                pos_ = binding.pos;
                if (binding.init) CompileExpr(binding.init.get());
                else EmitFieldDefault(binding.typeName);
                pos_ = binding.pos;
                uint32_t index = 0;
                ResolveGlobal(binding.name, index);
                Op(OpCode::StoreGlobal, index);
                break;
            }
            case NodeKind::FunctionDecl:
            case NodeKind::ClassDecl:
            case NodeKind::EnumDecl: break;
            default: CompileStmt(node.get());
        }
    }
    Op(OpCode::Halt);
    PopScope();
    // The writer and chunk refer to program.main, so both are dropped before the program is moved
    // out.
    writer_.reset();
    chunk = nullptr;

    CodegenResult result;
    result.program = std::move(program);
    result.errors = std::move(errors);
    program = Program();
    errors.clear();
    return result;
}

}  // namespace zorv::verse
