#pragma once
// Compact s-expression form of verse syntax trees for test expectations;
// with positions each node is followed by "@line:column".

#include <string>

#include "verse/VerseAst.h"

namespace zorv::verse::test {

std::string PrintNode(const Node* node, bool withPositions = false);
std::string PrintNodes(const NodeList& nodes, bool withPositions = false);

}  // namespace zorv::verse::test
