// The text search of Find in Blueprints over one graph: which nodes, pins and
// comments match, in what order, and how case folds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodegraph/NodeGraphSearch.h"

namespace zorv::editor {
namespace {

// Builds a node whose pins carry id 0, leaving the numbering to AddNode. The third pin field tells
// the direction, 0 for input and 1 for output.
NodeGraph::Node MakeNode(std::string name, std::vector<std::string> inputs, std::vector<std::string> outputs) {
    NodeGraph::Node node;
    node.name = std::move(name);
    for (std::string& pin : inputs) node.inputs.push_back({0, std::move(pin), 0, 0});
    for (std::string& pin : outputs) node.outputs.push_back({0, std::move(pin), 1, 0});
    return node;
}

class GraphSearch : public ::testing::Test {
protected:
    // The word "message" is placed once in an input pin, once in an output pin, once in both a
    // name and a pin of the same node, and once in a comment. The order of the AddNode calls is
    // the order in which the results are expected.
    void SetUp() override {
        printLog = graph.AddNode(MakeNode("Print Log", {"Exec", "Message"}, {"Then"}));
        timer = graph.AddNode(MakeNode("Timer", {"Seconds"}, {"Message Out", "Tick"}));
        both = graph.AddNode(MakeNode("Message Box", {"Message"}, {}));
        // The accented letter takes two bytes in UTF-8, C3 A9. Its capital form is C3 89, which
        // the search has to treat as a different text.
        accent = graph.AddNode(MakeNode("Caf\xc3\xa9 Sign", {}, {}));
        NodeGraph::Comment comment;
        comment.title = "Send the message here";
        graph.AddComment(comment);
    }
    // Graph index 1 and the graph name are fixed here. The search should copy them into each
    // result unchanged.
    std::vector<GraphSearchResult> Search(const char* query, bool pins, bool comments) const {
        std::vector<GraphSearchResult> results;
        SearchNodeGraph(graph, query, {pins, comments}, 1, "Blueprint Editor", results);
        return results;
    }
    NodeGraph graph;
    uint32_t printLog = 0, timer = 0, both = 0, accent = 0;
};

TEST_F(GraphSearch, NodesThenPinsThenCommentsEachAtMostOnce) {
    // One expected result. A comment is not a node, so its row carries node id 0.
    struct Row {
        uint32_t node;
        const char* text;
        const char* match;
    };
    struct Case {
        const char* query;
        bool pins, comments;
        std::vector<Row> rows;
    };
    // Message Box has the word in its name and in a pin but appears once, as "node name", because
    // the name takes precedence over pins. A pin match reports the pin's full name, not the part
    // that was typed. With pins off, the nodes that match only through a pin drop out.
    const Case cases[] = {
        {"MESSAGE", false, false, {{both, "Message Box", "node name"}}},
        {"message", true, false,
         {{printLog, "Print Log", "pin: Message"}, {timer, "Timer", "pin: Message Out"}, {both, "Message Box", "node name"}}},
        {"message", true, true,
         {{printLog, "Print Log", "pin: Message"},
          {timer, "Timer", "pin: Message Out"},
          {both, "Message Box", "node name"},
          {0, "Send the message here", "comment"}}},
        {"tick", false, false, {}},  // only a pin has it, and pins are off
        {"tick", true, false, {{timer, "Timer", "pin: Tick"}}},
        {"caf\xc3\xa9", false, false, {{accent, "Caf\xc3\xa9 Sign", "node name"}}},
        {"CAF\xc3\x89", false, false, {}},  // only ASCII letters fold
        {"Print Log and more", true, true, {}},  // longer than every text
        {"", true, true, {}},                    // empty: no text matches
    };
    for (const Case& c : cases) {
        // Adds the query and its options to failure messages, since the checks below do not say
        // which row they belong to.
        SCOPED_TRACE(std::string(c.query) + (c.pins ? " +pins" : "") + (c.comments ? " +comments" : ""));
        const std::vector<GraphSearchResult> results = Search(c.query, c.pins, c.comments);
        // Has to be an ASSERT: the loop below indexes both lists with one counter and would run
        // past the shorter one if their sizes differed.
        ASSERT_EQ(results.size(), c.rows.size());
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].nodeId, c.rows[i].node);
            EXPECT_EQ(results[i].nodeText, c.rows[i].text);
            EXPECT_EQ(results[i].match, c.rows[i].match);
            EXPECT_EQ(results[i].graphIndex, 1);
            EXPECT_EQ(results[i].graphName, "Blueprint Editor");
        }
    }
}

}  // namespace
}  // namespace zorv::editor
