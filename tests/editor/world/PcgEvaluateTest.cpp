// Evaluation of placement graphs: the lattice hash and value noise, each node
// kind's output on a fixed input, determinism by seed, and graphs that must
// yield nothing (unlinked inputs, cycles, chains past the depth bound)
// without recursing or allocating without end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/world/PcgEvaluate.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

// The graph takes kinds as raw bytes, so a node can also carry a number that is no kind at all, as
// one test below does with 9.
constexpr uint8_t Kind(PcgNodeKind k) { return static_cast<uint8_t>(k); }

// Comparing two of these lists is exact and covers count and order as well as the coordinates.
std::vector<std::array<float, 3>> Positions(const std::vector<PcgPlacement>& list) {
    std::vector<std::array<float, 3>> out;
    for (const PcgPlacement& p : list) out.push_back(p.position);
    return out;
}

// Source -> ... -> Output built from kinds, each linked to the previous node's first output.
PcgGraph Chain(const std::vector<uint8_t>& kinds) {
    PcgGraph g;
    // Zero means that there is no node before this one; node ids start at 1.
    uint32_t previous = 0;
    for (uint8_t kind : kinds) {
        const uint32_t id = g.AddNodeOfKind(kind, {0.0f, 0.0f});
        if (previous != 0) {
            // Both nodes are looked up after the add, because a growing node list may move its
            // elements. Each link needs an output on one side and an input on the other, so a kind
            // without inputs can only come first in the chain.
            const NodeGraph::Node* from = g.FindNode(previous);
            const NodeGraph::Node* to = g.FindNode(id);
            // A fatal assertion needs a function returning void, so a refused link is recorded
            // here and the graph is still returned.
            EXPECT_TRUE(g.Connect(previous, from->outputs[0].id, id, to->inputs[0].id));
        }
        previous = id;
    }
    return g;
}

TEST(PcgNoise, LatticeHashAndValueNoiseHaveTheirKnownValues) {
    EXPECT_EQ(PcgLatticeHash(0, 0), 0.0f);
    EXPECT_NEAR(PcgLatticeHash(1, 0), 0.0798620f, 1e-6f);
    EXPECT_NEAR(PcgLatticeHash(0, 1), 0.678286f, 1e-6f);
    // Halfway along both axes the smoothstep weights are 0.5, so the noise is the mean of the four
    // corner hashes. With 0, 0.079862 and 0.678286 above, the corner (1, 1) supplies about 0.9459.
    EXPECT_NEAR(PcgValueNoise(0.5f, 0.5f), 0.426012f, 1e-6f);
    EXPECT_EQ(PcgValueNoise(0.0f, 0.0f), 0.0f) << "on a lattice point the noise is its hash";
    EXPECT_EQ(PcgSmoothstep(0.0f), 0.0f);
    EXPECT_EQ(PcgSmoothstep(1.0f), 1.0f);
    EXPECT_EQ(PcgSmoothstep(0.5f), 0.5f);
    // Wrap-around at the edges of the 32-bit lattice, and coordinates beyond it, stay defined.
    for (float v : {2147483520.0f, -2147483648.0f, 1e30f, -1e30f, std::numeric_limits<float>::max()}) {
        const float n = PcgValueNoise(v, v);
        // A NaN fails both comparisons, so this rules it out too.
        EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << v;
    }
    // NaN never equals itself, hence isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(PcgValueNoise(std::numeric_limits<float>::infinity(), 0.0f)));
}

TEST(PcgEvaluate, EachNodeKindOnAFixedInput) {
    const PcgNodeParams defaults;
    const std::vector<PcgPlacement> source = PcgSource(defaults);
    // Asserted because the first two points are read by index below.
    ASSERT_EQ(source.size(), 64u);
    EXPECT_NEAR(source[0].position[0], 1.45816f, 1e-5f);
    EXPECT_EQ(source[0].position[1], 0.0f);
    EXPECT_NEAR(source[0].position[2], 6.30390f, 1e-5f);
    EXPECT_NEAR(source[1].position[0], -7.15566f, 1e-5f);
    EXPECT_NEAR(source[1].position[2], 2.99794f, 1e-5f);
    for (const PcgPlacement& p : source) {
        EXPECT_TRUE(std::abs(p.position[0]) <= 10.0f && std::abs(p.position[2]) <= 10.0f);
        // Quaternions are stored x, y, z, w, so no rotation is a 1 in the last place.
        EXPECT_EQ(p.rotation, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(p.scale, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
        EXPECT_TRUE(p.meshPath.empty());
    }

    // Each case starts from default parameters, changes them with set, calls one node function
    // with run and judges the placements with check. The lambdas that use source capture it by
    // reference, so it must live as long as the table.
    struct Case {
        const char* what;
        std::function<void(PcgNodeParams&)> set;
        std::function<std::vector<PcgPlacement>(const PcgNodeParams&)> run;
        std::function<void(const std::vector<PcgPlacement>&)> check;
    } cases[] = {
        {"source without points", [](PcgNodeParams& p) { p.seedCount = 0; }, PcgSource,
         [](const auto& out) { EXPECT_TRUE(out.empty()); }},
        {"source box", [](PcgNodeParams& p) { p.sourceCenter = {100, 5, -50}; p.sourceExtents = {1, 2, 3}; p.seedCount = 500; },
         PcgSource,
         [](const auto& out) {
             // An assertion in a lambda leaves only that lambda, so the remaining cases still run.
             ASSERT_EQ(out.size(), 500u);
             for (const auto& p : out) {
                 // The bounds are centre plus and minus extents: x 100 ± 1, y 5 ± 2, z -50 ± 3.
                 EXPECT_TRUE(p.position[0] >= 99 && p.position[0] <= 101 && p.position[1] >= 3 && p.position[1] <= 7 &&
                             p.position[2] >= -53 && p.position[2] <= -47);
             }
         }},
        {"default filter", [](PcgNodeParams&) {},
         [&](const PcgNodeParams& p) { return PcgDensityFilter(source, p); },
         [](const auto& out) { EXPECT_EQ(out.size(), 29u); }},
        {"threshold 0 keeps all", [](PcgNodeParams& p) { p.densityThreshold = 0.0f; },
         [&](const PcgNodeParams& p) { return PcgDensityFilter(source, p); },
         [&](const auto& out) { EXPECT_EQ(Positions(out), Positions(source)); }},
        {"threshold above 1 keeps none", [](PcgNodeParams& p) { p.densityThreshold = 1.01f; },
         [&](const PcgNodeParams& p) { return PcgDensityFilter(source, p); },
         [](const auto& out) { EXPECT_TRUE(out.empty()); }},
        {"randomizer scales and turns", [](PcgNodeParams&) {},
         [&](const PcgNodeParams& p) { return PcgTransformRandomizer(source, p); },
         [&](const auto& out) {
             ASSERT_EQ(out.size(), source.size());
             bool turned = false;
             for (size_t i = 0; i < out.size(); ++i) {
                 // Output i belongs to source point i: the randomizer keeps count, order and
                 // position.
                 EXPECT_EQ(out[i].position, source[i].position);
                 const float s = out[i].scale[0];
                 // Compared exactly, since one random factor is used for all three axes and is not
                 // drawn per axis.
                 EXPECT_TRUE(s >= 0.8f && s <= 1.2f && out[i].scale[1] == s && out[i].scale[2] == s) << s;
                 const auto& q = out[i].rotation;
                 EXPECT_EQ(q[0], 0.0f);
                 EXPECT_EQ(q[2], 0.0f);
                 // With x and z at zero, a unit quaternion built from y and w is a turn about the
                 // vertical axis only.
                 EXPECT_NEAR(q[1] * q[1] + q[3] * q[3], 1.0f, 1e-5f);
                 turned = turned || q[1] != 0.0f;
             }
             // Identity rotations would satisfy every check in the loop, so at least one point has
             // to have turned.
             EXPECT_TRUE(turned);
         }},
        {"randomizer without yaw keeps rotation", [](PcgNodeParams& p) { p.randomYaw = false; },
         [&](const PcgNodeParams& p) { return PcgTransformRandomizer(source, p); },
         [](const auto& out) {
             for (const auto& p : out) EXPECT_EQ(p.rotation, (std::array<float, 4>{0, 0, 0, 1}));
         }},
        {"reversed scale range gives scaleMin", [](PcgNodeParams& p) { p.scaleMin = 2.0f; p.scaleMax = 1.0f; },
         [&](const PcgNodeParams& p) { return PcgTransformRandomizer(source, p); },
         [](const auto& out) {
             for (const auto& p : out) EXPECT_EQ(p.scale, (std::array<float, 3>{2, 2, 2}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so no setting carries over to the next.
        PcgNodeParams p;
        c.set(p);
        c.check(c.run(p));
    }
}

TEST(PcgEvaluate, TheSameSeedGivesTheSamePlacementsAndAnotherSeedOthers) {
    const PcgGraph a = PcgGraph::CreateDefault();
    const std::vector<PcgPlacement> first = EvaluatePcgGraph(a);
    ASSERT_FALSE(first.empty());
    // Evaluates a copy, so the result may depend only on the graph's contents and not on the
    // object or on an earlier evaluation.
    const std::vector<PcgPlacement> again = EvaluatePcgGraph(PcgGraph(a));
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].rotation, again[i].rotation);
        EXPECT_EQ(first[i].scale, again[i].scale);
    }
    PcgGraph other = a;
    other.FindParams(1)->seed = 1;
    EXPECT_NE(Positions(EvaluatePcgGraph(other)), Positions(first)) << "another Source seed";
    PcgGraph turned = a;
    // In the default chain node 1 is the Source and node 3 the randomizer. Changing only the
    // latter must alter scales while leaving the points and the filter's choice alone.
    turned.FindParams(3)->seed = 1;
    const std::vector<PcgPlacement> t = EvaluatePcgGraph(turned);
    EXPECT_EQ(Positions(t), Positions(first)) << "the randomizer's seed moves nothing";
    EXPECT_NE(t[0].scale, first[0].scale);
}

TEST(PcgEvaluate, GraphsThatYieldNothing) {
    PcgGraph unlinked;
    // A Source is present but linked to nothing, so the empty results below come from the missing
    // links and not from a lack of points.
    unlinked.AddNodeOfKind(Kind(PcgNodeKind::Source), {0, 0});
    for (uint8_t k : {Kind(PcgNodeKind::DensityFilter), Kind(PcgNodeKind::TransformRandomizer), Kind(PcgNodeKind::Output)}) {
        const uint32_t id = unlinked.AddNodeOfKind(k, {0, 0});
        EXPECT_TRUE(EvaluatePcgNode(unlinked, id, 0).empty()) << PcgNodeKindName(k);
    }
    EXPECT_TRUE(EvaluatePcgGraph(unlinked).empty());

    // A cycle as a document may hold it: Output <- Randomizer <- Filter <- Randomizer ...
    PcgGraph cycle = Chain({Kind(PcgNodeKind::DensityFilter), Kind(PcgNodeKind::TransformRandomizer),
                            Kind(PcgNodeKind::Output)});
    // Pushed straight into the list instead of through Connect, the way a loaded document could
    // contain it. It leads from the randomizer back to the filter's input.
    cycle.links.push_back({2, cycle.FindNode(2)->outputs[0].id, 1, cycle.FindNode(1)->inputs[0].id});
    EXPECT_TRUE(EvaluatePcgGraph(cycle).empty());

    // 65 nodes (depths 0 to 64) evaluate; one more and the Source lies past the bound.
    for (size_t randomizers : {63u, 64u}) {
        std::vector<uint8_t> kinds{Kind(PcgNodeKind::Source)};
        kinds.insert(kinds.end(), randomizers, Kind(PcgNodeKind::TransformRandomizer));
        kinds.push_back(Kind(PcgNodeKind::Output));
        EXPECT_EQ(EvaluatePcgGraph(Chain(kinds)).size(), randomizers == 63u ? 64u : 0u) << kinds.size() << " nodes";
    }

    PcgGraph noOutput = Chain({Kind(PcgNodeKind::Source), Kind(PcgNodeKind::DensityFilter)});
    EXPECT_TRUE(EvaluatePcgGraph(noOutput).empty());
    PcgGraph unknown = Chain({Kind(PcgNodeKind::Source), Kind(PcgNodeKind::Output)});
    // The Output stays valid, but the node feeding it is of no known kind and supplies no points.
    unknown.FindParams(1)->type = 9;
    EXPECT_TRUE(EvaluatePcgGraph(unknown).empty());
}

TEST(PcgEvaluate, OutputsEachTakeTheChainWithTheirMeshName) {
    PcgGraph g = Chain({Kind(PcgNodeKind::Source), Kind(PcgNodeKind::Output)});
    const uint32_t second = g.AddNodeOfKind(Kind(PcgNodeKind::Output), {0, 0});
    // One output pin may feed several inputs, so both Outputs read the same Source.
    ASSERT_TRUE(g.Connect(1, g.FindNode(1)->outputs[0].id, second, g.FindNode(second)->inputs[0].id));
    g.FindParams(2)->meshPath = "Rock.gltf";
    g.FindParams(second)->meshPath = "Tree.gltf";
    g.FindParams(1)->seedCount = 3;
    const std::vector<PcgPlacement> out = EvaluatePcgGraph(g);
    ASSERT_EQ(out.size(), 6u);
    // Placements come grouped by Output in node order: 0 to 2 from the first, 3 to 5 from the
    // second, with matching positions in each pair.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].meshPath, "Rock.gltf");
        EXPECT_EQ(out[i + 3].meshPath, "Tree.gltf");
        EXPECT_EQ(out[i].position, out[i + 3].position);
    }
}

TEST(PcgEvaluate, ManyOutputsAreCutAtThePlacementBound) {
    PcgGraph g = Chain({Kind(PcgNodeKind::Source), Kind(PcgNodeKind::Output)});
    g.FindParams(1)->seedCount = kPcgMaxSeedCount;
    // Together with the Output from Chain this makes ten, so 10 * kPcgMaxSeedCount placements are
    // asked for. The check needs that product to be at least kPcgMaxPlacements.
    for (int i = 0; i < 9; ++i) {
        const uint32_t id = g.AddNodeOfKind(Kind(PcgNodeKind::Output), {0, 0});
        g.links.push_back({1, g.FindNode(1)->outputs[0].id, id, g.FindNode(id)->inputs[0].id});
    }
    EXPECT_EQ(EvaluatePcgGraph(g).size(), kPcgMaxPlacements);
    PcgNodeParams huge;
    huge.seedCount = 4000000000u;  // set by code, not through a document
    EXPECT_EQ(PcgSource(huge).size(), kPcgMaxSeedCount);
}

TEST(PcgEvaluate, ManyOutputsOverALongChainStopAtTheStepBound) {
    // Source (10000 points) -> 62 randomizers, read by 190 Outputs: one chain costs 640000 steps, so six complete.
    std::vector<uint8_t> kinds{Kind(PcgNodeKind::Source)};
    kinds.insert(kinds.end(), 62, Kind(PcgNodeKind::TransformRandomizer));
    kinds.push_back(Kind(PcgNodeKind::Output));
    PcgGraph g = Chain(kinds);
    g.FindParams(1)->seedCount = kPcgMaxSeedCount;
    // Chain added the Output last, so the node before it is the final randomizer, which all the
    // added Outputs read.
    const uint32_t last = g.nodes[g.nodes.size() - 2].id;
    while (g.nodes.size() < kPcgMaxNodes) {
        const uint32_t id = g.AddNodeOfKind(Kind(PcgNodeKind::Output), {0, 0});
        g.links.push_back({last, g.FindNode(last)->outputs[0].id, id, g.FindNode(id)->inputs[0].id});
    }
    test::CapturedLog log;
    // Six chains use 3840000 of the 4000000 steps, and the 160000 left do not pay for a seventh.
    // That Output yields nothing instead of a partial list, so the size is an exact multiple.
    EXPECT_EQ(EvaluatePcgGraph(g).size(), 6u * kPcgMaxSeedCount);
    // Reported once for the evaluation, not again for each Output that comes after the stop.
    EXPECT_EQ(log.Count("PCG: evaluation stopped after 4000000 point steps; later Outputs yield nothing"), 1u);
    // The budget is passed by reference and counts down. 100 steps are fewer than a single node
    // needs for 10000 points, so the call returns nothing and leaves the budget at zero.
    size_t budget = 100;
    EXPECT_TRUE(EvaluatePcgNode(g, g.nodes.back().id, 0, budget).empty());
    EXPECT_EQ(budget, 0u);
}

}  // namespace
}  // namespace zorv::editor
