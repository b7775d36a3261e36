/*
 * Reduces a material graph to the engine's fixed parameters plus one image per texture slot, and
 * collects errors for pins that do not fit that form. CompileMaterial first folds every Output pin
 * to a constant, then traces the linked pins back through their sources. A trace ends as a plain
 * tint, as a texture with tint and tiling, or as a reason for refusal. Textured results overwrite
 * the folded values, so folding has to come first. One memo serves all pins of a compile.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <tuple>

#include "editor/graphs/material/MaterialGraph.h"

namespace zorv::editor {

namespace {

// Depth starts at 0 in a compile and grows by one through each Add, Lerp or Multiply. The limit
// counts steps, not repeated nodes, so depth 65 is reported as a loop however it was reached.
constexpr int kMaxTraceDepth = 64;
// Begins with a space because it is appended straight to a reason, as in "BaseColor: Time needs
// per-material shaders...".
constexpr const char* kNeedsShader = " needs per-material shaders, which the engine does not compile";

// The file name doubles as the flag: an empty one means the trace is a plain constant held in
// tint.
bool HasTexture(const MaterialPinTrace& t) { return !t.texture.empty(); }

// A non-empty reason marks a failed trace. Callers test it before texture and tint, which stay at
// their defaults here.
MaterialPinTrace WithReason(std::string reason) {
    MaterialPinTrace t;
    t.reason = std::move(reason);
    return t;
}

}  // namespace

// A trace depends only on the link's source, whether it leaves by "Alpha",
// and the depth; shared sources are traced once per depth, so a wide graph
// of shared branches stays linear.
struct MaterialGraph::TraceMemo {
    std::map<std::tuple<uint32_t, uint32_t, int>, MaterialPinTrace> done;
};

// The memo lives for this call only, so an edit made between two calls cannot be answered from an
// old result.
MaterialPinTrace MaterialGraph::TracePin(uint32_t nodeId, uint32_t inputPinId, int depth) const {
    TraceMemo memo;
    return Trace(nodeId, inputPinId, depth, memo);
}

MaterialPinTrace MaterialGraph::Trace(uint32_t nodeId, uint32_t inputPinId, int depth, TraceMemo& memo) const {
    if (depth > kMaxTraceDepth) return WithReason("the graph loops");
    const GraphLink* link = FindLinkInto(nodeId, inputPinId);
    if (!link) {
        // An open pin is a constant: the default that folding picks from the pin's name.
        MaterialPinTrace t;
        t.tint = EvaluatePinConstant(nodeId, inputPinId);
        return t;
    }
    const GraphNode* source = FindNode(link->fromNode);
    if (!source) return WithReason("a link points at a missing node");
    const auto key = std::make_tuple(source->id, link->fromPin, depth);
    if (const auto hit = memo.done.find(key); hit != memo.done.end()) return hit->second;
    // The tint starts white, and the Texture case leaves it so: an image used directly is not
    // scaled.
    MaterialPinTrace result;
    const MaterialNodeKind kind = GetNodeKind(source->id);
    switch (kind) {
        case MaterialNodeKind::Output: result = WithReason("a link from the Output node"); break;
        case MaterialNodeKind::Constant: result.tint = GetNodeData(source->id).value; break;
        case MaterialNodeKind::Texture: {
            const MaterialNodeData& data = GetNodeData(source->id);
            // An open UV input is accepted, as is a TexCoord, since neither alters the
            // coordinates. Repeats come from the node's own tiling.
            const GraphLink* uv = source->inputs.empty() ? nullptr : FindLinkInto(source->id, source->inputs[0].id);
            if (data.texture.empty()) {
                result = WithReason("a Texture node has no texture file");
            } else if (uv && (!FindNode(uv->fromNode) || GetNodeKind(uv->fromNode) != MaterialNodeKind::TexCoord)) {
                result = WithReason("a Texture's UV input only takes TexCoord (use the node's Tiling instead)");
            } else {
                result.texture = data.texture;
                result.tiling = data.tiling;
                // The second output of a Texture is Alpha. The flag travels on through a Multiply,
                // and CompileMaterial refuses it at the Output pin.
                result.alphaOutput = source->outputs.size() > 1 && link->fromPin == source->outputs[1].id;
            }
            break;
        }
        case MaterialNodeKind::Add:
        case MaterialNodeKind::Lerp: {
            // Add has two operands and Lerp three; the min keeps a node with fewer pins from being
            // indexed past its end.
            const size_t count = std::min<size_t>(source->inputs.size(), kind == MaterialNodeKind::Add ? 2 : 3);
            bool ended = false;
            for (size_t i = 0; i < count && !ended; ++i) {
                MaterialPinTrace t = Trace(source->id, source->inputs[i].id, depth + 1, memo);
                if (!t.reason.empty()) {
                    result = std::move(t);
                    ended = true;
                } else if (HasTexture(t)) {
                    result = WithReason(std::string(MaterialNodeKindName(kind)) + " with a texture");
                    ended = true;
                }
            }
            // No input carries a texture here, so the whole node folds to a constant. The pin
            // passed is the consumer's; its link leads back to this node, so the value is the same
            // for every consumer and may be memoised.
            if (!ended) result.tint = EvaluatePinConstant(nodeId, inputPinId);
            break;
        }
        case MaterialNodeKind::Multiply: {
            // An open factor becomes a default trace with a white tint, which is neutral. Trace
            // would give 0 for an open "A" or "B" and turn the product black.
            const auto traceInput = [&](size_t i) {
                if (i >= source->inputs.size() || !FindLinkInto(source->id, source->inputs[i].id))
                    return MaterialPinTrace{};
                return Trace(source->id, source->inputs[i].id, depth + 1, memo);
            };
            const MaterialPinTrace a = traceInput(0), b = traceInput(1);
            if (!a.reason.empty()) result = a;
            else if (!b.reason.empty()) result = b;
            else if (HasTexture(a) && HasTexture(b)) result = WithReason("multiplying two textures");
            else {
                // At most one side has a texture, and its tiling and alpha flag are kept. A
                // texture (tint 1, 1, 1, 1) times a Constant (0.5, 0.2, 1, 1) gives that texture
                // with tint (0.5, 0.2, 1, 1).
                result = HasTexture(a) ? a : b;
                for (size_t k = 0; k < 4; ++k) result.tint[k] = a.tint[k] * b.tint[k];
            }
            break;
        }
        case MaterialNodeKind::WorldNormal: result = WithReason("WorldNormal"); break;
        case MaterialNodeKind::TexCoord: result = WithReason("TexCoord math"); break;
        case MaterialNodeKind::Time: result = WithReason("Time"); break;
        case MaterialNodeKind::Fresnel: result = WithReason("Fresnel"); break;
        default: result = WithReason("material functions"); break;
    }
    memo.done[key] = result;
    return result;
}

MaterialCompileResult MaterialGraph::CompileMaterial() const {
    MaterialCompileResult r;
    // These values stand for every pin that ends without a texture, including pins reported as
    // errors.
    r.params = EvaluateConstants();
    const GraphNode* output = FindOutputNode();
    if (!output) {
        r.errors.push_back("The graph has no Output node");
        return r;
    }
    bool tilingSet = false;
    std::array<float, 2> tiling{1.0f, 1.0f};
    TraceMemo memo;
    const auto assign = [&](const std::string& pin, const MaterialPinTrace& t, MaterialTextureSlot slot) {
        // NaN compares unequal, so it counts as a different tiling.
        if (tilingSet && (!(t.tiling[0] == tiling[0]) || !(t.tiling[1] == tiling[1]))) {
            // A float printed with %f takes at most 47 characters, so the longest text is 147 and
            // fits with its terminator.
            char text[160];
            std::snprintf(text, sizeof(text), ": every texture in a material shares one tiling (%f x %f)",
                          static_cast<double>(tiling[0]), static_cast<double>(tiling[1]));
            r.errors.push_back(pin + text);
        }
        // The latest texture's tiling is kept even after a mismatch. With BaseColor at 2 x 2 and
        // Normal at 4 x 4, the error names Normal and quotes 2 x 2, and uvScale ends as 4 x 4.
        tiling = t.tiling;
        tilingSet = true;
        r.textures[static_cast<size_t>(slot)] = t.texture;
    };
    for (const GraphPin& pin : output->inputs) {
        // Open pins keep their folded defaults and cannot raise an error, so an unused Normal or
        // ORM is accepted.
        if (!FindLinkInto(output->id, pin.id)) continue;
        const MaterialPinTrace t = Trace(output->id, pin.id, 0, memo);
        const std::string& name = pin.name;
        const bool textured = HasTexture(t);
        if (!t.reason.empty()) {
            r.errors.push_back(name + ": " + t.reason + kNeedsShader);
        } else if (textured && t.alphaOutput) {
            r.errors.push_back(name + ": a texture's Alpha output cannot drive a pin; use Color");
        } else if (name == "BaseColor") {
            if (textured) {
                assign(name, t, MaterialTextureSlot::Albedo);
                // Replaces the mid-grey that folding gives a texture with the factor the image is
                // to be multiplied by.
                r.params.baseColor = {t.tint[0], t.tint[1], t.tint[2], t.tint[3]};
            }
        } else if (name == "Emissive") {
            if (textured) {
                assign(name, t, MaterialTextureSlot::Emissive);
                r.params.emissive = {t.tint[0], t.tint[1], t.tint[2]};
            }
        } else if (name == "Normal" || name == "ORM") {
            // Only the image is taken: a tint multiplied onto a Normal or ORM texture is not
            // carried into the parameters.
            if (textured) assign(name, t, name == "Normal" ? MaterialTextureSlot::Normal : MaterialTextureSlot::Orm);
            else r.errors.push_back(name + " takes a texture");
        } else if (name == "AO") {
            if (textured) {
                assign(name, t, MaterialTextureSlot::Ao);
                r.params.ao = t.tint[0];
            }
        } else if (textured) {
            r.errors.push_back(name +
                               " takes a number, not a texture (pack metallic / roughness into a texture on the ORM pin)");
        }
    }
    if (tilingSet) r.params.uvScale = {tiling[0], tiling[1]};
    return r;
}

}  // namespace zorv::editor
