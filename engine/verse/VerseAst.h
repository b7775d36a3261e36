/*
 * Defines the nodes that a parsed verse program is made of. A concrete node hands its own kKind to
 * the Node constructor, and As compares that tag before it casts, so walkers need no RTTI.
 * Destroying a root destroys the nodes below it, so raw pointers into the tree, such as those in
 * the checker's widenToFloat, are good only while the tree lives. Optional or varying children are
 * plain NodePtr members, which a walker must test before use.
 */
#pragma once
// The verse syntax tree: heap nodes with unique ownership, no parent links, no
// types. Names and written types stay text; walkers switch on `kind`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "verse/VerseToken.h"

namespace zorv::verse {

// An enumerator and its struct share one spelling, because ZORV_VERSE_NODE builds NodeKind::Name
// from the struct's name. A new node needs both.
enum class NodeKind : uint8_t {
    IntLiteral, FloatLiteral, StringLiteral, InterpolatedString, LogicLiteral, Identifier,
    UnaryExpr, BinaryExpr, CallExpr, FieldExpr, ObjectInit, ArrayLiteral, IndexExpr, MapLiteral,
    BlockStmt, BindingDecl, AssignStmt, ExprStmt, IfStmt, WhileStmt, ForStmt, LoopStmt,
    ReturnStmt, BreakStmt, ContinueStmt, FunctionDecl, ClassDecl, EnumDecl,
    FieldAssignStmt, IndexAssignStmt, MatchStmt,
};

// The destructor is virtual because NodePtr deletes through the base. Deleting the copy operations
// also leaves no implicit move, so a node keeps its address for life while its NodePtr moves
// around.
struct Node {
    Node(NodeKind kind, SourcePos pos) : kind(kind), pos(pos) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Const because As relies on it: a changed kind would make its cast wrong.
    const NodeKind kind;
    SourcePos pos;
};

using NodePtr = std::unique_ptr<Node>;
using NodeList = std::vector<NodePtr>;

// Kind-tested downcast: null when the node is null or of another kind.
template <class T>
T* As(Node* node) {
    // static_cast checks nothing at run time; the kind comparison is what makes it valid.
    // As<IfStmt> on an else branch gives null both when there is no else and when it is a block.
    return node && node->kind == T::kKind ? static_cast<T*>(node) : nullptr;
}
template <class T>
const T* As(const Node* node) {
    return node && node->kind == T::kKind ? static_cast<const T*>(node) : nullptr;
}

// kind tells whether the segment is literal text or an embedded expression; expr is null unless
// set.
struct InterpolationSegment {
    static constexpr uint8_t kText = 0;
    static constexpr uint8_t kExpression = 1;
    uint8_t kind = kText;
    std::string text;
    // Positions in this subtree count from the start of the fragment, not of the source, so the
    // checker reports them at the string.
    NodePtr expr;
};

// Move-only through its NodePtr, so a vector of these has to be moved into its node.
struct FieldInit {
    std::string name;
    NodePtr value;
};

struct MapEntry {
    NodePtr key;
    NodePtr value;
};

struct MatchCase {
    NodePtr value;
    NodePtr body;
};

// Carries no position of its own, so a message about a parameter can point no closer than a node
// around it.
struct Param {
    std::string name;
    std::string typeName;
};

struct ClassField {
    std::string name;
    std::string typeName;
    // Owned by the field entry and not listed among the class's methods, so a walker has to visit
    // it separately.
    NodePtr init;
};

// kKind is static, so a constructor can pass it to the Node base before the object's own members
// exist.
#define ZORV_VERSE_NODE(Name) \
    static constexpr NodeKind kKind = NodeKind::Name;

struct IntLiteral : Node {
    ZORV_VERSE_NODE(IntLiteral)
    IntLiteral(int64_t value, SourcePos pos) : Node(kKind, pos), value(value) {}
    int64_t value;
};

struct FloatLiteral : Node {
    ZORV_VERSE_NODE(FloatLiteral)
    FloatLiteral(double value, SourcePos pos) : Node(kKind, pos), value(value) {}
    double value;
};

struct StringLiteral : Node {
    ZORV_VERSE_NODE(StringLiteral)
    StringLiteral(std::string value, SourcePos pos) : Node(kKind, pos), value(std::move(value)) {}
    std::string value;
};

// Segments stand in the order in which they are joined.
struct InterpolatedString : Node {
    ZORV_VERSE_NODE(InterpolatedString)
    InterpolatedString(std::vector<InterpolationSegment> segments, SourcePos pos)
        : Node(kKind, pos), segments(std::move(segments)) {}
    std::vector<InterpolationSegment> segments;
};

struct LogicLiteral : Node {
    ZORV_VERSE_NODE(LogicLiteral)
    LogicLiteral(bool value, SourcePos pos) : Node(kKind, pos), value(value) {}
    bool value;
};

struct Identifier : Node {
    ZORV_VERSE_NODE(Identifier)
    Identifier(std::string name, SourcePos pos) : Node(kKind, pos), name(std::move(name)) {}
    std::string name;
};

struct UnaryExpr : Node {
    ZORV_VERSE_NODE(UnaryExpr)
    UnaryExpr(TokenKind op, NodePtr operand, SourcePos pos) : Node(kKind, pos), op(op), operand(std::move(operand)) {}
    // The operator is kept as its token kind, so there is no second operator enum to keep in step.
    TokenKind op;
    NodePtr operand;
};

// Constructor parameters share the members' names and hide them. After the initializer list the
// parameters left and right are empty, so code added to the body must use this->left.
struct BinaryExpr : Node {
    ZORV_VERSE_NODE(BinaryExpr)
    BinaryExpr(TokenKind op, NodePtr left, NodePtr right, SourcePos pos)
        : Node(kKind, pos), op(op), left(std::move(left)), right(std::move(right)) {}
    TokenKind op;
    NodePtr left;
    NodePtr right;
};

struct CallExpr : Node {
    ZORV_VERSE_NODE(CallExpr)
    CallExpr(NodePtr callee, NodeList args, SourcePos pos)
        : Node(kKind, pos), callee(std::move(callee)), args(std::move(args)) {}
    // A node and not a name, so the callee can itself be an expression such as a FieldExpr.
    NodePtr callee;
    NodeList args;
};

// Chains nest to the left: a.b.c is a FieldExpr for "c" whose object is the FieldExpr for a.b.
struct FieldExpr : Node {
    ZORV_VERSE_NODE(FieldExpr)
    FieldExpr(NodePtr object, std::string field, SourcePos pos)
        : Node(kKind, pos), object(std::move(object)), field(std::move(field)) {}
    NodePtr object;
    std::string field;
};

struct ObjectInit : Node {
    ZORV_VERSE_NODE(ObjectInit)
    ObjectInit(std::string className, std::vector<FieldInit> fields, SourcePos pos)
        : Node(kKind, pos), className(std::move(className)), fields(std::move(fields)) {}
    std::string className;
    // A vector, so written order and repeated names survive; nothing here rejects a field given
    // twice.
    std::vector<FieldInit> fields;
};

// An int element in a list typed as a float list stays an IntLiteral or other int node; the
// checker only notes its address in widenToFloat for the compiler.
struct ArrayLiteral : Node {
    ZORV_VERSE_NODE(ArrayLiteral)
    ArrayLiteral(NodeList elements, SourcePos pos) : Node(kKind, pos), elements(std::move(elements)) {}
    NodeList elements;
};

struct IndexExpr : Node {
    ZORV_VERSE_NODE(IndexExpr)
    IndexExpr(NodePtr object, NodePtr index, SourcePos pos)
        : Node(kKind, pos), object(std::move(object)), index(std::move(index)) {}
    NodePtr object;
    NodePtr index;
};

struct MapLiteral : Node {
    ZORV_VERSE_NODE(MapLiteral)
    MapLiteral(std::vector<MapEntry> entries, SourcePos pos) : Node(kKind, pos), entries(std::move(entries)) {}
    // Pairs in written order, not a lookup table, so duplicate keys are still present here.
    std::vector<MapEntry> entries;
};

struct BlockStmt : Node {
    ZORV_VERSE_NODE(BlockStmt)
    BlockStmt(NodeList statements, SourcePos pos) : Node(kKind, pos), statements(std::move(statements)) {}
    NodeList statements;
};

struct BindingDecl : Node {
    ZORV_VERSE_NODE(BindingDecl)
    BindingDecl(std::string name, std::string typeName, bool isVar, NodePtr init, SourcePos pos)
        : Node(kKind, pos), name(std::move(name)), typeName(std::move(typeName)), isVar(isVar), init(std::move(init)) {}
    std::string name;
    std::string typeName;  // empty when written with ":="
    bool isVar;
    // With an empty typeName this is the only source of the binding's type.
    NodePtr init;
};

// Covers a bare name as target. Targets with a field or an index have their own nodes,
// FieldAssignStmt and IndexAssignStmt.
struct AssignStmt : Node {
    ZORV_VERSE_NODE(AssignStmt)
    AssignStmt(std::string name, NodePtr value, SourcePos pos)
        : Node(kKind, pos), name(std::move(name)), value(std::move(value)) {}
    std::string name;
    NodePtr value;
};

// Lets an expression stand in a statement list; a kind test on the list entry sees ExprStmt, with
// the expression one level below.
struct ExprStmt : Node {
    ZORV_VERSE_NODE(ExprStmt)
    ExprStmt(NodePtr expr, SourcePos pos) : Node(kKind, pos), expr(std::move(expr)) {}
    NodePtr expr;
};

// An else-if chain nests: "if a, else if b, else c" is an IfStmt whose elseBranch is a second
// IfStmt, whose elseBranch is the block for c.
struct IfStmt : Node {
    ZORV_VERSE_NODE(IfStmt)
    IfStmt(NodePtr cond, NodePtr thenBlock, NodePtr elseBranch, SourcePos pos)
        : Node(kKind, pos), cond(std::move(cond)), thenBlock(std::move(thenBlock)), elseBranch(std::move(elseBranch)) {}
    NodePtr cond;
    NodePtr thenBlock;
    NodePtr elseBranch;  // null, a BlockStmt or an IfStmt
};

struct WhileStmt : Node {
    ZORV_VERSE_NODE(WhileStmt)
    WhileStmt(NodePtr cond, NodePtr body, SourcePos pos) : Node(kKind, pos), cond(std::move(cond)), body(std::move(body)) {}
    NodePtr cond;
    NodePtr body;
};

struct ForStmt : Node {
    ZORV_VERSE_NODE(ForStmt)
    ForStmt(std::string varName, NodePtr iterable, NodePtr body, SourcePos pos)
        : Node(kKind, pos), varName(std::move(varName)), iterable(std::move(iterable)), body(std::move(body)) {}
    // Plain text with no BindingDecl behind it, so a walker that tracks scopes must declare the
    // loop variable itself.
    std::string varName;
    NodePtr iterable;
    NodePtr body;
};

struct LoopStmt : Node {
    ZORV_VERSE_NODE(LoopStmt)
    LoopStmt(NodePtr body, SourcePos pos) : Node(kKind, pos), body(std::move(body)) {}
    NodePtr body;
};

struct ReturnStmt : Node {
    ZORV_VERSE_NODE(ReturnStmt)
    ReturnStmt(NodePtr value, SourcePos pos) : Node(kKind, pos), value(std::move(value)) {}
    NodePtr value;
};

// Holds no link to its loop, and nodes have no parent links, so a walker must keep track of the
// enclosing loop. The same goes for ContinueStmt.
struct BreakStmt : Node {
    ZORV_VERSE_NODE(BreakStmt)
    explicit BreakStmt(SourcePos pos) : Node(kKind, pos) {}
};

struct ContinueStmt : Node {
    ZORV_VERSE_NODE(ContinueStmt)
    explicit ContinueStmt(SourcePos pos) : Node(kKind, pos) {}
};

struct FunctionDecl : Node {
    ZORV_VERSE_NODE(FunctionDecl)
    FunctionDecl(std::string name, std::vector<Param> params, std::string returnType, NodePtr body, SourcePos pos)
        : Node(kKind, pos), name(std::move(name)), params(std::move(params)), returnType(std::move(returnType)),
          body(std::move(body)) {}
    std::string name;
    std::vector<Param> params;
    std::string returnType;
    // Test the kind before use: As<BlockStmt> gives null for the expression form.
    NodePtr body;  // a BlockStmt or an expression
};

// The superclass is a name, not a pointer, so two classes can name each other although the tree
// itself has no cycles; the checker looks for such loops separately.
struct ClassDecl : Node {
    ZORV_VERSE_NODE(ClassDecl)
    ClassDecl(std::string name, std::string superclass, std::vector<ClassField> fields, NodeList methods, SourcePos pos)
        : Node(kKind, pos), name(std::move(name)), superclass(std::move(superclass)), fields(std::move(fields)),
          methods(std::move(methods)) {}
    std::string name;
    std::string superclass;
    std::vector<ClassField> fields;
    // Typed as plain nodes, so reaching the parameters or body takes As<FunctionDecl>.
    NodeList methods;  // FunctionDecl nodes
};

struct EnumDecl : Node {
    ZORV_VERSE_NODE(EnumDecl)
    EnumDecl(std::string name, std::vector<std::string> cases, SourcePos pos)
        : Node(kKind, pos), name(std::move(name)), cases(std::move(cases)) {}
    std::string name;
    // Names in declared order, without positions of their own.
    std::vector<std::string> cases;
};

// Stores the target's object and field directly and not as a FieldExpr, so a walker's FieldExpr
// case never sees the target.
struct FieldAssignStmt : Node {
    ZORV_VERSE_NODE(FieldAssignStmt)
    FieldAssignStmt(NodePtr object, std::string field, NodePtr value, SourcePos pos)
        : Node(kKind, pos), object(std::move(object)), field(std::move(field)), value(std::move(value)) {}
    NodePtr object;
    std::string field;
    NodePtr value;
};

// As with a field target, object and index are held here without an IndexExpr around them.
struct IndexAssignStmt : Node {
    ZORV_VERSE_NODE(IndexAssignStmt)
    IndexAssignStmt(NodePtr object, NodePtr index, NodePtr value, SourcePos pos)
        : Node(kKind, pos), object(std::move(object)), index(std::move(index)), value(std::move(value)) {}
    NodePtr object;
    NodePtr index;
    NodePtr value;
};

struct MatchStmt : Node {
    ZORV_VERSE_NODE(MatchStmt)
    MatchStmt(NodePtr subject, std::vector<MatchCase> cases, NodePtr elseBody, SourcePos pos)
        : Node(kKind, pos), subject(std::move(subject)), cases(std::move(cases)), elseBody(std::move(elseBody)) {}
    NodePtr subject;
    std::vector<MatchCase> cases;
    // Kept apart from cases, so a loop over cases alone misses it.
    NodePtr elseBody;
};

#undef ZORV_VERSE_NODE

}  // namespace zorv::verse
