/*
 * Turns a syntax tree into compact parenthesised text, so that trees can be compared as strings.
 * PrintNode creates a Printer for one root, and Print chooses the format by node kind, going down
 * through Child and List. All of them append to the one shared string, so the order of calls is
 * the order of the text. Open writes the opening parenthesis and each case must add the closing
 * one itself. With positions on, a node's line and column follow its head or its literal text.
 */
#include "VerseAstPrinter.h"

#include <cstdio>

namespace zorv::verse::test {
namespace {

struct Printer {
    bool withPositions;
    std::string out;

    void At(const Node* node) {
        if (withPositions) out += "@" + std::to_string(node->pos.line) + ":" + std::to_string(node->pos.column);
    }
    void Open(const char* head, const Node* node) {
        out += "(";
        out += head;
        At(node);
    }
    // The space goes before the child, so cases need no separator logic. A null child still shows
    // up, as the word null.
    void Child(const Node* node) {
        out += " ";
        Print(node);
    }
    void List(const NodeList& nodes) {
        for (const NodePtr& n : nodes) Child(n.get());
    }
    // Gives x:int with a type and plain x when the type name is empty, so an omitted type stays
    // visible in the output.
    static std::string Typed(const std::string& name, const std::string& type) {
        return type.empty() ? name : name + ":" + type;
    }

    void Print(const Node* node) {
        if (!node) {
            out += "null";
            return;
        }
        // There is no default branch, so a node kind without a case would print nothing; a new
        // kind needs its own case here.
        switch (node->kind) {
            case NodeKind::IntLiteral: out += std::to_string(As<IntLiteral>(node)->value); At(node); break;
            case NodeKind::FloatLiteral: {
                char buffer[64];
                // The f suffix keeps floats apart from integers, because %g drops trailing zeros:
                // 1.0 prints as 1f and the integer as 1. %g also rounds to six significant digits,
                // so closer values look the same.
                std::snprintf(buffer, sizeof(buffer), "%gf", As<FloatLiteral>(node)->value);
                out += buffer;
                At(node);
                break;
            }
            // The value is copied without escaping, so a newline in the string is a real newline
            // in the output.
            case NodeKind::StringLiteral: out += "\"" + As<StringLiteral>(node)->value + "\""; At(node); break;
            case NodeKind::InterpolatedString: {
                Open("interp", node);
                // Text segments are quoted and expressions are put in braces: "a{x}b" prints as
                // (interp "a" {x} "b"). Print is called directly because Child would put a space
                // inside the brace.
                for (const InterpolationSegment& s : As<InterpolatedString>(node)->segments) {
                    if (s.kind == InterpolationSegment::kText) {
                        out += " \"" + s.text + "\"";
                    } else {
                        out += " {";
                        Print(s.expr.get());
                        out += "}";
                    }
                }
                out += ")";
                break;
            }
            case NodeKind::LogicLiteral: out += As<LogicLiteral>(node)->value ? "true" : "false"; At(node); break;
            case NodeKind::Identifier: out += As<Identifier>(node)->name; At(node); break;
            // Unary and binary nodes share the operator naming; the number of children tells them
            // apart.
            case NodeKind::UnaryExpr: {
                auto* n = As<UnaryExpr>(node);
                Open(TokenKindName(n->op), node);
                Child(n->operand.get());
                out += ")";
                break;
            }
            case NodeKind::BinaryExpr: {
                auto* n = As<BinaryExpr>(node);
                Open(TokenKindName(n->op), node);
                Child(n->left.get());
                Child(n->right.get());
                out += ")";
                break;
            }
            // The callee is the first child, followed by the arguments: f(1, 2) gives (call f 1
            // 2), and a call without arguments gives (call f).
            case NodeKind::CallExpr: {
                auto* n = As<CallExpr>(node);
                Open("call", node);
                Child(n->callee.get());
                List(n->args);
                out += ")";
                break;
            }
            case NodeKind::FieldExpr: {
                auto* n = As<FieldExpr>(node);
                Open(".", node);
                Child(n->object.get());
                // The field is a plain string and not a node, so it carries no position even when
                // positions are on.
                out += " " + n->field + ")";
                break;
            }
            case NodeKind::ObjectInit: {
                auto* n = As<ObjectInit>(node);
                Open("new", node);
                out += " " + n->className;
                // Fields keep their stored order: Point { x := 5 } prints as (new Point x=5).
                for (const FieldInit& f : n->fields) {
                    out += " " + f.name + "=";
                    Print(f.value.get());
                }
                out += ")";
                break;
            }
            case NodeKind::ArrayLiteral: Open("array", node); List(As<ArrayLiteral>(node)->elements); out += ")"; break;
            case NodeKind::IndexExpr: {
                auto* n = As<IndexExpr>(node);
                Open("index", node);
                Child(n->object.get());
                Child(n->index.get());
                out += ")";
                break;
            }
            case NodeKind::MapLiteral: {
                Open("map", node);
                // The space precedes the key only, so a pair reads as one unit, such as 1=>2.
                for (const MapEntry& e : As<MapLiteral>(node)->entries) {
                    Child(e.key.get());
                    out += "=>";
                    Print(e.value.get());
                }
                out += ")";
                break;
            }
            case NodeKind::BlockStmt: Open("block", node); List(As<BlockStmt>(node)->statements); out += ")"; break;
            case NodeKind::BindingDecl: {
                auto* n = As<BindingDecl>(node);
                // The head records whether the binding is a var, so x := 1 prints as (let x 1).
                Open(n->isVar ? "var" : "let", node);
                out += " " + Typed(n->name, n->typeName);
                Child(n->init.get());
                out += ")";
                break;
            }
            case NodeKind::AssignStmt: {
                auto* n = As<AssignStmt>(node);
                Open("set", node);
                out += " " + n->name;
                Child(n->value.get());
                out += ")";
                break;
            }
            case NodeKind::ExprStmt: Open("expr", node); Child(As<ExprStmt>(node)->expr.get()); out += ")"; break;
            case NodeKind::IfStmt: {
                auto* n = As<IfStmt>(node);
                Open("if", node);
                Child(n->cond.get());
                Child(n->thenBlock.get());
                // An if without an else prints null as its third child, so the form always has
                // three.
                Child(n->elseBranch.get());
                out += ")";
                break;
            }
            case NodeKind::WhileStmt: {
                auto* n = As<WhileStmt>(node);
                Open("while", node);
                Child(n->cond.get());
                Child(n->body.get());
                out += ")";
                break;
            }
            case NodeKind::ForStmt: {
                auto* n = As<ForStmt>(node);
                Open("for", node);
                out += " " + n->varName;
                Child(n->iterable.get());
                Child(n->body.get());
                out += ")";
                break;
            }
            case NodeKind::LoopStmt: Open("loop", node); Child(As<LoopStmt>(node)->body.get()); out += ")"; break;
            case NodeKind::ReturnStmt: {
                Open("return", node);
                // Unlike the missing else above, a missing value is left out: a bare return prints
                // as (return).
                if (const Node* value = As<ReturnStmt>(node)->value.get()) Child(value);
                out += ")";
                break;
            }
            case NodeKind::BreakStmt: Open("break", node); out += ")"; break;
            case NodeKind::ContinueStmt: Open("continue", node); out += ")"; break;
            case NodeKind::FunctionDecl: {
                auto* n = As<FunctionDecl>(node);
                Open("fn", node);
                // The parameter list directly follows the name and is separated by spaces, as in
                // (fn f(x:int y:int):int ...). Parameters have no position tags. An empty return
                // type leaves out the colon as well.
                out += " " + n->name + "(";
                for (size_t i = 0; i < n->params.size(); ++i) {
                    if (i) out += " ";
                    out += Typed(n->params[i].name, n->params[i].typeName);
                }
                out += ")";
                if (!n->returnType.empty()) out += ":" + n->returnType;
                Child(n->body.get());
                out += ")";
                break;
            }
            case NodeKind::ClassDecl: {
                auto* n = As<ClassDecl>(node);
                Open("class", node);
                out += " " + n->name;
                if (!n->superclass.empty()) out += "(" + n->superclass + ")";
                // Fields are printed before all methods, so the text does not show how the two
                // were mixed in the source. A field without an initial value prints as (field
                // hp:int), with no null.
                for (const ClassField& f : n->fields) {
                    out += " (field " + Typed(f.name, f.typeName);
                    if (f.init) Child(f.init.get());
                    out += ")";
                }
                List(n->methods);
                out += ")";
                break;
            }
            case NodeKind::EnumDecl: {
                auto* n = As<EnumDecl>(node);
                Open("enum", node);
                out += " " + n->name;
                for (const std::string& c : n->cases) out += " " + c;
                out += ")";
                break;
            }
            case NodeKind::FieldAssignStmt: {
                auto* n = As<FieldAssignStmt>(node);
                // The dot in the head separates this from a plain assignment: (set. p x 5) sets a
                // field of p, (set x 5) sets a name.
                Open("set.", node);
                Child(n->object.get());
                out += " " + n->field;
                Child(n->value.get());
                out += ")";
                break;
            }
            case NodeKind::IndexAssignStmt: {
                auto* n = As<IndexAssignStmt>(node);
                Open("set[]", node);
                Child(n->object.get());
                Child(n->index.get());
                Child(n->value.get());
                out += ")";
                break;
            }
            case NodeKind::MatchStmt: {
                auto* n = As<MatchStmt>(node);
                Open("match", node);
                Child(n->subject.get());
                // Each case becomes its own group of value and body, in stored order. The else
                // group appears only if there is one, so a match without else prints no null.
                for (const MatchCase& c : n->cases) {
                    out += " (case";
                    Child(c.value.get());
                    Child(c.body.get());
                    out += ")";
                }
                if (n->elseBody) {
                    out += " (else";
                    Child(n->elseBody.get());
                    out += ")";
                }
                out += ")";
                break;
            }
        }
    }
};

}  // namespace

// Starts from an empty string on each call, and a null root gives null as the text.
std::string PrintNode(const Node* node, bool withPositions) {
    Printer printer{withPositions, {}};
    printer.Print(node);
    return printer.out;
}

std::string PrintNodes(const NodeList& nodes, bool withPositions) {
    std::string out;
    for (const NodePtr& node : nodes) {
        // The separator is added only once there is text, so the result has no leading space and
        // an empty list gives an empty string.
        if (!out.empty()) out += " ";
        out += PrintNode(node.get(), withPositions);
    }
    return out;
}

}  // namespace zorv::verse::test
