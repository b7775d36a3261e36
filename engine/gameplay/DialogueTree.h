#pragma once
// Branching conversations built in code: numbered nodes with a speaker, a
// line and either a fixed next node or a choice of answers; a runner walks one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorv::gameplay {

struct DialogueChoice {
    std::string text;
    int32_t next = -1;  // -1 ends the conversation
    std::string extra;
};

struct DialogueNode {
    int32_t id = 0;
    std::string speaker;
    std::string text;
    std::vector<DialogueChoice> choices;
    int32_t next = -1;
    std::string extra;
};

struct DialogueTree {
    // Appends a copy whose id becomes its index; returns that index.
    int32_t AddNode(const DialogueNode& node);
    const DialogueNode* GetNode(int32_t index) const;

    std::vector<DialogueNode> nodes;
    int32_t startNode = 0;
};

class DialogueRunner {
public:
    // The tree must outlive the runner's use of it.
    void Start(const DialogueTree& tree);
    // Follows a node without choices; a node with choices waits for Choose.
    void Advance();
    void Choose(uint32_t choice);
    const DialogueNode* GetCurrentNode() const;

    const DialogueTree* tree = nullptr;
    int32_t currentNode = 0;
    bool finished = false;
    std::function<void(const DialogueNode&)> onNodeEntered;

private:
    void Enter(int32_t next);
};

}  // namespace zorv::gameplay
