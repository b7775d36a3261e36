/*
 * Walks a graph of dialogue nodes that refer to each other by index: Start enters the first node,
 * then Advance follows next and Choose follows a picked answer, until an index of -1 ends the run.
 */
#include "gameplay/DialogueTree.h"

namespace zorv::gameplay {

int32_t DialogueTree::AddNode(const DialogueNode& node) {
    nodes.push_back(node);
    const int32_t index = static_cast<int32_t>(nodes.size() - 1);
    // Whatever id the caller set is replaced by the node's index.
    nodes.back().id = index;
    return index;
}

const DialogueNode* DialogueTree::GetNode(int32_t index) const {
    // A negative index becomes a huge unsigned one, so this one comparison rejects both ends.
    return static_cast<uint32_t>(index) < nodes.size() ? &nodes[static_cast<uint32_t>(index)] : nullptr;
}

void DialogueRunner::Start(const DialogueTree& t) {
    // Only the address is kept, so the tree must outlive the run.
    tree = &t;
    currentNode = t.startNode;
    finished = false;
    if (const DialogueNode* node = GetCurrentNode(); node && onNodeEntered) onNodeEntered(*node);
}

const DialogueNode* DialogueRunner::GetCurrentNode() const { return tree ? tree->GetNode(currentNode) : nullptr; }

void DialogueRunner::Enter(int32_t next) {
    currentNode = next;
    if (next == -1) {
        finished = true;
        return;
    }
    if (const DialogueNode* node = GetCurrentNode(); node && onNodeEntered) onNodeEntered(*node);
}

void DialogueRunner::Advance() {
    if (finished || !tree) return;
    const DialogueNode* node = GetCurrentNode();
    if (!node) {
        finished = true;
        return;
    }
    // A node with choices stays current until Choose picks one.
    if (!node->choices.empty()) return;
    Enter(node->next);
}

void DialogueRunner::Choose(uint32_t choice) {
    if (finished || !tree) return;
    const DialogueNode* node = GetCurrentNode();
    if (!node || choice >= node->choices.size()) return;
    Enter(node->choices[choice].next);
}

}  // namespace zorv::gameplay
