#include "verse/private/VerseDispatchPlan.h"

#include <algorithm>
#include <utility>

namespace zorv::verse::detail {

namespace {

constexpr size_t kMaxRunDepth = 8;
constexpr size_t kMaxRunLength = 16;  // instructions; the budget count is a byte

bool IsOp(const Chunk& chunk, size_t at, OpCode op) {
    return at < chunk.code.size() && chunk.code[at] == static_cast<uint8_t>(op);
}
bool IsIntArith(uint8_t op) {
    return op == static_cast<uint8_t>(OpCode::Add) || op == static_cast<uint8_t>(OpCode::Sub) ||
           op == static_cast<uint8_t>(OpCode::Mul);
}
bool IsOrder(uint8_t op) {
    return op >= static_cast<uint8_t>(OpCode::Lt) && op <= static_cast<uint8_t>(OpCode::Ge);
}

class Planner {
public:
    Planner(const Chunk& chunk, size_t localBound, DispatchPlan& plan)
        : chunk_(chunk), code_(chunk.code), size_(chunk.code.size()), bound_(localBound), plan_(plan) {}

    // The u16 operand of the instruction at `at`, when all of it is there.
    bool U16(size_t at, uint16_t& out) const {
        if (at + 3 > size_) return false;
        out = static_cast<uint16_t>(code_[at + 1] | (code_[at + 2] << 8));
        return true;
    }
    bool Local(size_t at, uint16_t& slot) const {
        return IsOp(chunk_, at, OpCode::LoadLocal) && U16(at, slot) && slot < bound_;
    }
    // A local whose byte offset an entry can carry.
    static bool Near(uint16_t slot) { return size_t{slot} * sizeof(Value) <= kMostEntryOffset; }
    bool NearLocal(size_t at, uint16_t& slot) const { return Local(at, slot) && Near(slot); }
    bool StoreSlot(size_t at, uint16_t& slot) const {
        return IsOp(chunk_, at, OpCode::StoreLocal) && U16(at, slot) && slot < bound_;
    }
    bool IntConstant(size_t at, uint16_t& k) const {
        return IsOp(chunk_, at, OpCode::PushConst) && U16(at, k) && k < chunk_.constants.size() &&
               chunk_.constants[k].kind == ValueKind::Int;
    }

    void Plan(size_t at) {
        if (plan_.runs.size() > kMostEntryIndex || plan_.sites.size() > kMostEntryIndex) return;
        uint16_t a = 0, b = 0;
        if (FieldUpdate(at)) return;
        if (NearLocal(at, a)) {
            uint16_t t = 0;
            if (NearLocal(at + 3, b) && IsOp(chunk_, at + 6, OpCode::ArrayLen) && at + 7 < size_ &&
                IsOrder(code_[at + 7]) && IsOp(chunk_, at + 8, OpCode::JumpIfFalse) && U16(at + 8, t)) {
                // Its index is the branch target; past the end is the end.
                return Set(at, kPlanLengthTest, static_cast<uint32_t>(std::min<size_t>(t, size_)), a, b);
            }
            uint16_t x = 0;
            if (NearLocal(at + 3, b) && IsOp(chunk_, at + 6, OpCode::IterAt) && StoreSlot(at + 7, x) && Near(x)) {
                // Its index is the byte offset of the local it stores.
                return Set(at, kPlanIterStore, static_cast<uint32_t>(x * sizeof(Value)), a, b);
            }
            if (IsOp(chunk_, at + 3, OpCode::GetField) && U16(at + 3, t) && t < chunk_.constants.size()) {
                return Site(at, IsOp(chunk_, at + 6, OpCode::Return) ? kPlanReturnField : kPlanLocalGetField, a);
            }
            if (IsOp(chunk_, at + 3, OpCode::Return)) return Set(at, kPlanReturnLocal, 0, a);
            if (NearLocal(at + 3, b) && (IsOp(chunk_, at + 6, OpCode::Call) || IsOp(chunk_, at + 6, OpCode::CallMethod))) {
                return Set(at, kPlanLoadTwo, 0, a, b);
            }
        }
        if (Run(at)) return;
        if (NearLocal(at, a) && at + 3 < size_ && IsIntArith(code_[at + 3])) return Set(at, kPlanLocalArith, 0, a);
        if (IsOp(chunk_, at, OpCode::SetField) && U16(at, a) && a < chunk_.constants.size() &&
            IsOp(chunk_, at + 3, OpCode::Pop)) {
            return Site(at, kPlanSetFieldPop);
        }
        if (IsIntArith(code_[at]) && IsOp(chunk_, at + 1, OpCode::Return)) {
            const uint8_t op = code_[at] == static_cast<uint8_t>(OpCode::Add)   ? 0
                               : code_[at] == static_cast<uint8_t>(OpCode::Sub) ? 1
                                                                                : 2;
            return Set(at, static_cast<uint8_t>(kPlanArithReturn + op), 0);
        }
        if (IsOp(chunk_, at, OpCode::CallMethod) && at + 4 <= size_ && U16(at, a) && a < chunk_.constants.size()) {
            return Site(at, kPlanCallMethod);
        }
        if (IsOp(chunk_, at, OpCode::Call) && at + 4 <= size_ && plan_.calls.size() <= kMostEntryIndex) {
            Set(at, kPlanCall, static_cast<uint32_t>(plan_.calls.size()));
            plan_.calls.emplace_back();
        }
    }

private:
    // set o.f = o.f op v, with o a local and v a local or an Int constant.
    bool FieldUpdate(size_t at) {
        uint16_t object = 0, again = 0, field = 0, value = 0, stored = 0;
        if (!NearLocal(at, object) || !Local(at + 3, again) || again != object) return false;
        if (!IsOp(chunk_, at + 6, OpCode::GetField) || !U16(at + 6, field) || field >= chunk_.constants.size()) {
            return false;
        }
        const bool local = NearLocal(at + 9, value);
        if (!local && !IntConstant(at + 9, value)) return false;
        if (at + 12 >= size_ || !IsIntArith(code_[at + 12])) return false;
        if (!IsOp(chunk_, at + 13, OpCode::SetField) || !U16(at + 13, stored) || stored != field) return false;
        if (!IsOp(chunk_, at + 16, OpCode::Pop)) return false;
        Site(at, kPlanFieldUpdate, object, local ? value : 0);
        return true;
    }

    // `first` and `second` are the slots of the locals the handler reads.
    void Set(size_t at, uint8_t handler, uint32_t index, uint16_t first = 0, uint16_t second = 0) {
        plan_.entries[at] = PlanEntry{handler} | PlanEntry{code_[at]} << kEntryOpcodeShift |
                            PlanEntry{index} << kEntryIndexShift | PlanEntry{first * sizeof(Value)} << 32 |
                            PlanEntry{second * sizeof(Value)} << 48;
    }
    void Site(size_t at, uint8_t handler, uint16_t first = 0, uint16_t second = 0) {
        Set(at, handler, static_cast<uint32_t>(plan_.sites.size()), first, second);
        plan_.sites.emplace_back();
    }

    // The longest run of Int loads, constants and operations from `at` that
    // ends in a store, a branch, or one value left on the stack, and whose
    // every operation joins the value so far with one load.
    bool Run(size_t at) {
        IntRun run;
        // The stack as the run leaves it: loads not yet joined, and the chain's
        // value (at most one).
        struct Entry {
            bool chain;
            RunLoad load;
        };
        Entry stack[kMaxRunDepth];
        std::vector<RunLoad> chain;
        std::vector<uint16_t> constants;  // pool indices of the constants it reads
        size_t q = at;
        size_t depth = 0;
        bool logic = false;
        bool ended = false;
        uint16_t operand = 0;
        while (!ended && size_t{run.instructions} + 2 <= kMaxRunLength && q < size_) {
            const uint8_t op = code_[q];
            const bool local = Local(q, operand);
            if ((local || IntConstant(q, operand)) && !logic) {
                if (depth == kMaxRunDepth) break;
                RunLoad load{};
                if (local) {
                    load.offset = static_cast<uint32_t>(operand * sizeof(Value));
                } else {
                    load.isConstant = 1;
                    load.constant = chunk_.constants[operand].intValue;
                    constants.push_back(operand);
                }
                stack[depth++] = {false, load};
                q += 3;
            } else if ((IsIntArith(op) && depth >= 2 && !logic) || (IsOrder(op) && depth == 2 && !logic)) {
                Entry& left = stack[depth - 2];
                const Entry& right = stack[depth - 1];
                if (left.chain && right.chain) break;
                if (!left.chain && !right.chain) {
                    if (!chain.empty()) break;  // a second value alongside the chain
                    chain.push_back(left.load);
                }
                if (chain.size() == kMaxRunLoads) break;
                // The chain's value on the left or the right of the load.
                const bool chainLeft = !right.chain;
                RunLoad load = chainLeft ? right.load : left.load;
                const auto order = static_cast<uint8_t>(op - static_cast<uint8_t>(OpCode::Lt));
                if (IsOrder(op)) {
                    // value < load, or load < value read as value > load
                    static constexpr uint8_t kSwapped[] = {kRunGt, kRunLt, kRunGe, kRunLe};
                    load.operation = chainLeft ? static_cast<uint8_t>(kRunLt + order) : kSwapped[order];
                } else if (op == static_cast<uint8_t>(OpCode::Sub)) {
                    load.operation = chainLeft ? kRunSub : kRunSubFrom;
                } else {
                    load.operation = op == static_cast<uint8_t>(OpCode::Add) ? kRunAdd : kRunMul;
                }
                chain.push_back(load);
                --depth;
                left.chain = true;
                q += 1;
                if (IsOrder(op)) {
                    logic = true;
                    if (IsOp(chunk_, q, OpCode::JumpIfFalse) && U16(q, operand)) {
                        run.ending = IntRun::kBranch;
                        run.operand = static_cast<uint16_t>(std::min<size_t>(operand, size_));  // past the end is the end
                        ++run.instructions;
                        q += 3;
                        ended = true;
                    }
                }
            } else if (depth == 1 && !logic && StoreSlot(q, operand)) {
                run.ending = IntRun::kStore;
                run.operand = operand;
                q += 3;
                ended = true;
            } else {
                break;
            }
            ++run.instructions;
        }
        if (!ended) run.ending = IntRun::kPush;
        const bool usable = depth == 1 && (ended ? run.instructions >= 2 : run.instructions >= 3);
        if (!usable) return false;
        if (chain.empty()) chain.push_back(stack[0].load);  // a load stored as it is
        // A Jump after a store or a value cannot fail: the run takes it too.
        if (run.ending != IntRun::kBranch && IsOp(chunk_, q, OpCode::Jump) && U16(q, operand)) {
            ++run.instructions;
            q = std::min<size_t>(operand, size_);
        }
        for (size_t i = 0; i < chain.size(); ++i) {
            run.loads[i] = chain[i];
            run.loads[i].step = RunStep(chain[i].operation, chain[i].isConstant);
        }
        run.loadCount = static_cast<uint8_t>(chain.size());
        run.endPc = static_cast<uint32_t>(q);
        run.logic = logic;
        for (const uint16_t k : constants) plan_.intConstants.emplace_back(k, chunk_.constants[k].intValue);
        // Pairs start with a local; a constant first takes the general handler.
        uint8_t handler = run.ending == IntRun::kStore    ? kPlanIntRunStore
                          : run.ending == IntRun::kBranch ? kPlanIntRunBranch
                                                          : kPlanIntRun;
        if (run.loadCount == 2 && !run.loads[0].isConstant) {
            const uint8_t first = run.loads[1].isConstant ? kPlanPairConstant : kPlanPair;
            handler = static_cast<uint8_t>(first + 3 * run.loads[1].operation + run.ending);
        }
        Set(at, handler, static_cast<uint32_t>(plan_.runs.size()));
        plan_.runs.push_back(run);
        return true;
    }

    const Chunk& chunk_;
    const std::vector<uint8_t>& code_;
    size_t size_;
    size_t bound_;
    DispatchPlan& plan_;
};

bool IsPairTest(PlanEntry entry) {
    const auto handler = static_cast<uint8_t>(entry);
    for (const uint8_t first : {kPlanPair, kPlanPairConstant}) {
        if (handler >= first + 3 * kRunLt && handler < first + 3 * (kRunGe + 1)) {
            return (handler - first) % 3 == IntRun::kBranch;
        }
    }
    return false;
}

// A counter's step whose next instruction is a test of two loads runs on into
// that test in the same handler.
void FuseStepsWithTests(DispatchPlan& plan) {
    for (PlanEntry& entry : plan.entries) {
        const auto handler = static_cast<uint8_t>(entry);
        if (handler != kPlanPairConstant + 3 * kRunAdd + IntRun::kStore &&
            handler != kPlanPairConstant + 3 * kRunSub + IntRun::kStore) {
            continue;
        }
        IntRun& step = plan.runs[EntryIndex(entry)];
        const PlanEntry next = plan.entries[step.endPc];
        if (!IsPairTest(next)) continue;
        step.follow = EntryIndex(next);
        const IntRun& test = plan.runs[step.follow];
        const auto shape = static_cast<uint8_t>(2 * (test.loads[1].operation - kRunLt) + test.loads[1].isConstant);
        const uint32_t counter = step.loads[0].offset;
        if (counter == step.operand * sizeof(Value) && counter == test.loads[0].offset) {
            // The test's part goes into the step's own record, and the entry
            // carries where the test goes on, as NoteRunEnds gives the others.
            step.testInstructions = test.instructions;
            step.loads[2] = test.loads[1];
            const uint32_t testEnd = test.endPc;
            step.follow = test.operand;
            if (step.loads[1].operation == kRunSub) {
                step.loads[1].constant = WrapNeg(step.loads[1].constant);
                step.loads[1].operation = kRunAdd;
            }
            entry = (entry & ((PlanEntry{1} << kEntryNextShift) - 1) & ~PlanEntry{0xff}) |
                    PlanEntry{testEnd} << kEntryNextShift | static_cast<uint8_t>(kPlanCounterTest + shape);
            continue;
        }
        entry = (entry & ~PlanEntry{0xff}) | static_cast<uint8_t>(kPlanStepTest + shape);
    }
}

// A pair pushing the Int argument of the Call right after it goes on into the call.
void FusePairsWithCalls(DispatchPlan& plan) {
    for (PlanEntry& entry : plan.entries) {
        const auto handler = static_cast<uint8_t>(entry);
        for (const uint8_t first : {kPlanPair, kPlanPairConstant}) {
            if (handler < first || handler >= first + 3 * kRunLt || (handler - first) % 3 != IntRun::kPush) continue;
            const IntRun& run = plan.runs[EntryIndex(entry)];
            if (static_cast<uint8_t>(plan.entries[run.endPc]) != kPlanCall) continue;
            const auto fused = static_cast<uint8_t>(kPlanPairCall + 2 * run.loads[1].operation + run.loads[1].isConstant);
            entry = (entry & ~PlanEntry{0xff}) | fused;
        }
    }
}

bool IsRunHandler(uint8_t handler) {
    return (handler >= kPlanPair && handler < kPlanPairConstant + 24) ||
           (handler >= kPlanStepTest && handler < kPlanStepTest + 8) ||
           (handler >= kPlanPairCall && handler < kPlanPairCall + 8) || handler == kPlanIntRun ||
           handler == kPlanIntRunStore || handler == kPlanIntRunBranch;
}

// Each run's entry carries the offset its handler goes on at.
void NoteRunEnds(DispatchPlan& plan) {
    for (PlanEntry& entry : plan.entries) {
        const auto handler = static_cast<uint8_t>(entry);
        if (!IsRunHandler(handler)) continue;
        const IntRun& run = plan.runs[EntryIndex(entry)];
        const bool step = handler >= kPlanStepTest && handler < kPlanStepTest + 8;
        const uint32_t next = step ? plan.runs[run.follow].endPc : run.endPc;
        entry = (entry & ((PlanEntry{1} << kEntryNextShift) - 1)) | PlanEntry{next} << kEntryNextShift;
    }
}

// A loop test of a collection's length followed by the store of the element
// at that index goes on into the store; a step that jumps back to such a test
// goes on into it.
void FuseForLoops(DispatchPlan& plan) {
    const size_t size = plan.code.size();
    for (size_t at = 0; at + 11 < size; ++at) {
        PlanEntry& test = plan.entries[at];
        if (static_cast<uint8_t>(test) != kPlanLengthTest) continue;
        const PlanEntry store = plan.entries[at + 11];
        if (static_cast<uint8_t>(store) != kPlanIterStore || EntryFirstLocal(test) != EntrySecondLocal(store) ||
            EntrySecondLocal(test) != EntryFirstLocal(store)) {
            continue;
        }
        test = (test & ~PlanEntry{0xff}) | kPlanLengthIter;
    }
    constexpr uint8_t kStep = kPlanPairConstant + 3 * kRunAdd + IntRun::kStore;
    for (PlanEntry& entry : plan.entries) {
        if (static_cast<uint8_t>(entry) != kStep) continue;
        if (static_cast<uint8_t>(plan.entries[EntryNext(entry)]) != kPlanLengthIter) continue;
        entry = (entry & ~PlanEntry{0xff}) | kPlanForStep;
    }
}

// Two loads before a method call of one argument go on into the call.
void FuseLoadsWithMethodCalls(DispatchPlan& plan) {
    const size_t size = plan.code.size();
    for (size_t at = 0; at + 10 <= size; ++at) {
        PlanEntry& entry = plan.entries[at];
        if (static_cast<uint8_t>(entry) != kPlanLoadTwo) continue;
        if (static_cast<uint8_t>(plan.entries[at + 6]) != kPlanCallMethod || plan.code[at + 9] != 1) continue;
        entry = (entry & ~PlanEntry{0xff}) | kPlanLoadMethodCall;
    }
}

// Pairs of a local and a small constant that branch or go on into a call
// carry what they read in the entry itself.
void CompactPairs(DispatchPlan& plan) {
    const size_t size = plan.code.size();
    for (size_t at = 0; at < size; ++at) {
        PlanEntry& entry = plan.entries[at];
        const auto handler = static_cast<uint8_t>(entry);
        const bool branch = handler >= kPlanPairConstant + 3 * kRunLt && handler < kPlanPairConstant + 3 * (kRunGe + 1) &&
                            (handler - kPlanPairConstant) % 3 == IntRun::kBranch;
        const bool call = handler >= kPlanPairCall && handler < kPlanPairCall + 8 && (handler - kPlanPairCall) % 2 == 1;
        if (!branch && !call) continue;
        const IntRun& run = plan.runs[EntryIndex(entry)];
        const RunLoad& local = run.loads[0];
        const RunLoad& constant = run.loads[1];
        if (run.loadCount != 2 || local.isConstant || !constant.isConstant || local.offset > 0xFFFF) continue;
        const PlanEntry kept = (entry & 0xff00) | PlanEntry{local.offset} << 16;
        if (branch) {
            if (run.instructions != 4 || run.endPc != at + 10 || run.operand > 0xFFFF ||
                constant.constant != static_cast<int16_t>(constant.constant)) {
                continue;
            }
            entry = kept | PlanEntry{run.operand} << 32 |
                    PlanEntry{static_cast<uint16_t>(constant.constant)} << 48 |
                    static_cast<uint8_t>(kPlanCompactBranch + constant.operation - kRunLt);
        } else {
            if (run.instructions != 3 || run.endPc != at + 7 ||
                constant.constant != static_cast<int32_t>(constant.constant)) {
                continue;
            }
            entry = kept | PlanEntry{static_cast<uint32_t>(constant.constant)} << 32 |
                    static_cast<uint8_t>(kPlanCompactCall + constant.operation);
        }
    }
}

}  // namespace

void BuildDispatchPlan(const Chunk& chunk, size_t localBound, DispatchPlan& plan) {
    const size_t size = chunk.code.size();
    plan.code = chunk.code;
    plan.constantCount = chunk.constants.size();
    plan.localBound = localBound;
    plan.entries.assign(size + 1, kPlanEnd);
    plan.runs.clear();
    plan.sites.clear();
    plan.calls.clear();
    plan.intConstants.clear();
    for (size_t at = 0; at < size; ++at) {
        const uint8_t op = chunk.code[at];
        plan.entries[at] = (op <= kLastOpCode ? PlanEntry{op} : PlanEntry{kPlanUnknown}) | PlanEntry{op} << kEntryOpcodeShift;
    }
    Planner planner(chunk, localBound, plan);
    for (size_t at = 0; at < size; at += 1 + OperandBytes(chunk.code[at])) planner.Plan(at);
    // The sites no longer move: their entries take their addresses.
    for (size_t at = 0; at < size; ++at) {
        PlanEntry& entry = plan.entries[at];
        if (static_cast<uint8_t>(entry) != kPlanCall) continue;
        const auto address = reinterpret_cast<uintptr_t>(&plan.calls[EntryIndex(entry)]);
        const PlanEntry kept = entry & 0xffff;
        entry = (address >> 48) == 0 ? kept | PlanEntry{address} << 16 : PlanEntry{chunk.code[at]} | PlanEntry{chunk.code[at]} << kEntryOpcodeShift;
    }
    FuseStepsWithTests(plan);
    FusePairsWithCalls(plan);
    NoteRunEnds(plan);
    FuseForLoops(plan);
    FuseLoadsWithMethodCalls(plan);
    CompactPairs(plan);
}

}  // namespace zorv::verse::detail
