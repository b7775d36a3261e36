/*
 * Plays a four-node conversation through DialogueRunner and compares the texts entered and the
 * finished flag with a table. Guide() builds the tree, whose links are node indices, with -1 for
 * the end. Choose follows the link of the picked answer and Advance the link of a node without
 * answers. The callback must be set before Start, because Start already enters the first node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/DialogueTree.h"

namespace {

using zorv::gameplay::DialogueChoice;
using zorv::gameplay::DialogueNode;
using zorv::gameplay::DialogueRunner;
using zorv::gameplay::DialogueTree;

// The guide's conversation: a greeting with three answers, two replies, a farewell.
DialogueTree Guide() {
    DialogueTree t;
    // The id 99 is given on purpose: AddNode replaces it with the node's index, 0 here.
    DialogueNode greeting{99, "Guide", "Welcome, traveller.", {}, -1, ""};
    // Targets 1 and 2 are added further down, so the order of the AddNode calls matters; the
    // checks on their results guard these links.
    greeting.choices = {DialogueChoice{"Where am I?", 1, ""}, DialogueChoice{"Who are you?", 2, ""},
                        DialogueChoice{"Bye.", -1, ""}};
    EXPECT_EQ(t.AddNode(greeting), 0);
    EXPECT_EQ(t.AddNode({0, "Guide", "The old town.", {}, 3, ""}), 1);
    EXPECT_EQ(t.AddNode({0, "Guide", "Only a guide.", {}, 3, ""}), 2);
    EXPECT_EQ(t.AddNode({0, "Guide", "Safe travels.", {}, -1, ""}), 3);
    return t;
}

TEST(DialogueTree, BranchesFollowTheChoiceMade) {
    const DialogueTree tree = Guide();
    EXPECT_EQ(tree.nodes[0].id, 0);
    // First row: choice 0 enters node 1, Advance follows its link to node 3, and a second Advance
    // meets -1 and finishes. The second row stops on the farewell, so it is not finished yet.
    struct Case {
        std::vector<int> choices;  // -1: Advance
        std::vector<std::string> entered;
        bool finished;
    } cases[] = {
        {{0, -1, -1}, {"Welcome, traveller.", "The old town.", "Safe travels."}, true},
        {{1, -1}, {"Welcome, traveller.", "Only a guide.", "Safe travels."}, false},
        {{2}, {"Welcome, traveller."}, true},
        {{-1, 3, 7}, {"Welcome, traveller."}, false},  // a waiting choice ignores Advance and bad indices
    };
    for (const Case& c : cases) {
        DialogueRunner runner;
        std::vector<std::string> entered;
        runner.onNodeEntered = [&](const DialogueNode& n) { entered.push_back(n.text); };
        runner.Start(tree);
        for (int step : c.choices) {
            if (step < 0)
                runner.Advance();
            else
                runner.Choose(static_cast<uint32_t>(step));
        }
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(runner.finished, c.finished);
    }
}

TEST(DialogueTree, OutOfRangeNodesFinishOnTheNextAdvance) {
    DialogueTree tree = Guide();
    // The tree has nodes 0 to 3. Starting at 12 enters nothing and leaves no current node, but
    // finished is set only by the next Advance.
    tree.startNode = 12;
    DialogueRunner runner;
    int calls = 0;
    runner.onNodeEntered = [&](const DialogueNode&) { ++calls; };
    runner.Start(tree);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(runner.finished);
    EXPECT_EQ(runner.GetCurrentNode(), nullptr);
    runner.Advance();
    EXPECT_TRUE(runner.finished);
    EXPECT_EQ(tree.GetNode(-1), nullptr);
    runner.Start(Guide());  // a temporary: starting again clears finished
    EXPECT_FALSE(runner.finished);
}

}  // namespace
