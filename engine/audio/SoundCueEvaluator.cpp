/*
 * Plays a sound cue by walking its graph from the output node down to the WAV players. Each play
 * gets its own Context, which carries the current gain, the path of nodes being visited and the
 * remaining budget. Branching nodes recurse into children, choosing nodes continue in the same
 * call, and players start a sound and record its handle. Gain is set before a child is visited and
 * put back afterwards, so siblings do not affect each other.
 */
#include "audio/SoundCueEvaluator.h"

#include <algorithm>
#include <random>

#include "audio/AudioEngine.h"
#include "audio/SoundCueGraph.h"

namespace zorv::audio {
namespace {

// Bounds of one play: nesting depth, visits and sounds started. A loop is cut
// where it closes; the bounds keep a wide shared tree from starting thousands.
constexpr int kMaxDepth = 64;
constexpr int kMaxVisits = 4096;
constexpr size_t kMaxSoundsPerPlay = 256;

struct Context {
    AudioEngine& engine;
    const SoundCueGraph& graph;
    // A copy, used as the template for each sound; the nodes' own settings are combined with it.
    AudioPlayParams request;
    const SoundCueParams& params;
    std::vector<AudioSoundHandle> started;
    float gain = 1.0f;
    std::mt19937 random;
    int visitsLeft = kMaxVisits;
    std::vector<uint32_t> path;  // the nodes being visited, outermost first
};

// Only the current path counts: a node shared by two separate branches is not a loop and may play
// twice.
bool OnPath(const Context& ctx, uint32_t id) { return std::find(ctx.path.begin(), ctx.path.end(), id) != ctx.path.end(); }

void Visit(Context& ctx, uint32_t id, int depth) {
    if (depth > kMaxDepth) return;
    // Switch and Random pass on in this loop; each node they pass to joins the path until this call returns.
    const size_t pathSize = ctx.path.size();
    // The destructor trims the path on every return below, which would otherwise leave this call's
    // nodes on it and block later siblings.
    struct Restore {
        std::vector<uint32_t>& path;
        size_t size;
        ~Restore() { path.resize(size); }
    } restore{ctx.path, pathSize};
    while (true) {
        // Id 0 means no node and costs nothing; any other id uses up a visit, even one cut as a
        // loop. Hops through Switch and Random do not raise depth, so this check is what bounds
        // them.
        if (id == 0 || ctx.visitsLeft-- <= 0 || OnPath(ctx, id)) return;
        const SoundCueNode* node = ctx.graph.FindNode(id);
        if (node == nullptr) return;
        ctx.path.push_back(id);
        switch (node->kind) {
            case SoundCueNodeKind::Output:
            case SoundCueNodeKind::Mixer:
                for (const SoundCueChild& child : node->children) Visit(ctx, child.id, depth + 1);
                return;
            case SoundCueNodeKind::Attenuation: {
                const float saved = ctx.gain;
                ctx.gain *= node->att;
                for (const SoundCueChild& child : node->children) Visit(ctx, child.id, depth + 1);
                ctx.gain = saved;
                return;
            }
            case SoundCueNodeKind::DistanceCrossfade: {
                // With a single child there is nothing to fade between, so it plays at the
                // unchanged gain.
                if (node->children.size() < 2) {
                    if (!node->children.empty()) Visit(ctx, node->children[0].id, depth + 1);
                    return;
                }
                const float p = std::clamp(ctx.params.GetFloat(node->param), 0.0f, 1.0f);
                const float saved = ctx.gain;
                // The two gains add up to the saved one: 0.8 with p = 0.25 gives 0.6 and 0.2. At p
                // = 0 or 1 the silent side is still visited and its sounds start at volume 0.
                ctx.gain = saved * (1.0f - p);
                Visit(ctx, node->children[0].id, depth + 1);
                ctx.gain = saved * p;
                Visit(ctx, node->children[1].id, depth + 1);
                ctx.gain = saved;
                return;
            }
            case SoundCueNodeKind::Switch: {
                if (node->children.empty()) return;
                int32_t i = ctx.params.GetInt(node->param);
                // A negative or too large index falls back to the first child.
                if (i < 0 || static_cast<size_t>(i) >= node->children.size()) i = 0;
                id = node->children[static_cast<size_t>(i)].id;
                continue;
            }
            case SoundCueNodeKind::Random: {
                if (node->children.empty()) return;
                float total = 0.0f;
                for (const SoundCueChild& child : node->children) total += std::max(child.weight, 0.0f);
                // Keeps the range valid when no weight is positive; the running sum then stays 0,
                // so the last child is taken unless r is exactly 0.
                if (total <= 0.0f) total = 1.0f;
                const float r = std::uniform_real_distribution<float>(0.0f, total)(ctx.random);
                // Also the fallback should rounding leave the sum just below r.
                uint32_t chosen = node->children.back().id;
                float sum = 0.0f;
                for (const SoundCueChild& child : node->children) {
                    sum += std::max(child.weight, 0.0f);
                    // Weights 1 and 3 with r = 2.5: the sum is 1, then 4, so the second child is
                    // chosen.
                    if (sum >= r) {
                        chosen = child.id;
                        break;
                    }
                }
                id = chosen;
                continue;
            }
            case SoundCueNodeKind::WavPlayer: {
                // The cap counts sounds that really started, since failed plays add no handle.
                if (ctx.started.size() >= kMaxSoundsPerPlay) return;
                // One clip per path for every play, not a new registration each time.
                const AudioClipHandle clip = ctx.engine.ClipForPath(node->clip);
                if (clip == 0) return;
                AudioPlayParams params = ctx.request;
                // Volumes multiply: request 0.5, node 0.8 and gain 0.5 give 0.2.
                params.volume = ctx.request.volume * node->volume * ctx.gain;
                params.pitch = ctx.request.pitch * node->pitch;
                params.spatialized = ctx.request.spatialized || node->spatial;
                // Looping comes from the node alone and overrides the request, while either side
                // can turn spatialization on.
                params.looping = node->loop;
                if (const AudioSoundHandle sound = ctx.engine.Play(clip, params)) ctx.started.push_back(sound);
                return;
            }
        }
        return;  // a kind above 6 ends this path
    }
}

}  // namespace

std::vector<AudioSoundHandle> SoundCueEvaluator::Evaluate(AudioEngine& engine, const SoundCueGraph& graph,
                                                          const AudioPlayParams& request,
                                                          const SoundCueParams& params) {
    // A fresh seed for each call lets Random nodes choose anew on every play.
    Context ctx{engine, graph, request, params, {}, 1.0f, std::mt19937(std::random_device{}()), kMaxVisits, {}};
    Visit(ctx, graph.outputId, 0);
    // A member of a local is not moved implicitly on return, so without std::move the list would
    // be copied.
    return std::move(ctx.started);
}

}  // namespace zorv::audio
