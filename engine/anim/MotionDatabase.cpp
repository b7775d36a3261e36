/*
 * Searches animation clips for the moment whose features best match a query. Build flattens each
 * entry's features into rows of raw values, measures their spread and derives weighted, normalised
 * rows with bounding boxes over runs of neighbouring entries. Queries pass through Normalise to
 * reach the same scale, and Search then uses the boxes to skip runs that cannot beat the best cost
 * so far. Changing the weights rebuilds the normalised data from the raw rows, so queries
 * normalised earlier no longer match it.
 */
#include "anim/MotionDatabase.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace zorv::anim {

namespace {
// Group g covers dimensions from kGroupStart[g] up to, but not including, kGroupStart[g + 1].
constexpr uint32_t kGroupStart[kFeatureGroups + 1] = {0, 3, 6, 9, 12, 15, 21, 27};
constexpr float kFar = 3.4028235e38f;
// One large box spans exactly four small ones, and Search relies on that factor of 4. Changing
// either size means changing its loop too.
constexpr uint32_t kSmallBox = 16, kLargeBox = 64;

float GroupWeight(const FeatureWeights& w, uint32_t g) {
    switch (g) {
        case 0:
        case 1: return w.footPosition;
        case 2:
        case 3: return w.footVelocity;
        case 4: return w.hipVelocity;
        case 5: return w.trajectory;
        default: return w.facing;
    }
}

void Flatten(const MotionFeatures& m, float* out) {
    for (int d = 0; d < 15; ++d) out[d] = m.v[d];
    // The last six vectors keep only x and z, so 18 source values become 12 and height plays no
    // part in trajectory matching.
    for (int i = 0; i < 6; ++i) {
        out[15 + 2 * i] = m.v[15 + 3 * i];
        out[16 + 2 * i] = m.v[17 + 3 * i];
    }
}

// Squared distance from q to the nearest point of the box, so no row inside can be closer. A value
// of 5 against the range 1 to 3 adds 4; a value within the range adds 0.
float BoxDistance(const float* q, const float* lo, const float* hi) {
    float s = 0.0f;
    for (uint32_t d = 0; d < kFeatureDims; ++d) {
        const float e = q[d] < lo[d] ? lo[d] - q[d] : (q[d] > hi[d] ? q[d] - hi[d] : 0.0f);
        s += e * e;
    }
    return s;
}
}  // namespace

const char* FeatureGroupName(uint32_t group) {
    static const char* names[kFeatureGroups] = {"left foot position", "right foot position", "left foot velocity",
                                                "right foot velocity", "hip velocity", "trajectory position",
                                                "trajectory facing"};
    return group < kFeatureGroups ? names[group] : "";
}

// An excluded tag rejects the clip even if a wanted one is present. An empty anyOf accepts
// whatever is left.
bool ClipFilter::Pass(const AnimClip& clip) const {
    auto has = [&](const std::string& tag) { return std::find(clip.tags.begin(), clip.tags.end(), tag) != clip.tags.end(); };
    for (const std::string& t : noneOf)
        if (has(t)) return false;
    if (anyOf.empty()) return true;
    for (const std::string& t : anyOf)
        if (has(t)) return true;
    return false;
}

void MotionDatabase::Build(const std::vector<const AnimClip*>& list, const rhi::Skeleton& sk, int32_t leftFoot,
                           int32_t rightFoot, int32_t hip, const glm::vec3& fwd, const FeatureWeights& w, float endMargin) {
    // Keeps the clip pointers, which ClipMask reads later, so the clips must outlive the
    // database's use.
    clips = list;
    BuildEntries(list, sk, leftFoot, rightFoot, hip, fwd);
    const size_t n = entries.size();
    raw.assign(n * kFeatureDims, 0.0f);
    for (size_t i = 0; i < n; ++i) Flatten(entries[i].features, &raw[i * kFeatureDims]);
    searchable.assign(n, 1);
    for (size_t i = 0; i < n; ++i) {
        const AnimClip* c = entries[i].clip < clips.size() ? clips[entries[i].clip] : nullptr;
        // The end of a non-looping clip leaves little to play on, so its entries are barred as
        // matches. With a margin of 0.5, a clip of 3 loses the entries after 2.5, while one of 0.8
        // keeps all of its entries.
        if (c && !c->looping && c->duration > 2.0f * endMargin && entries[i].time > c->duration - endMargin)
            searchable[i] = 0;
    }
    for (uint32_t d = 0; d < kFeatureDims; ++d) {
        double sum = 0.0, sq = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double v = raw[i * kFeatureDims + d];
            sum += v;
            sq += v * v;
        }
        const double m = n ? sum / static_cast<double>(n) : 0.0;
        // Rounding can make this difference slightly negative, and its square root would then be
        // NaN.
        const double var = n ? std::max(0.0, sq / static_cast<double>(n) - m * m) : 0.0;
        mean[d] = static_cast<float>(m);
        stddev[d] = static_cast<float>(std::sqrt(var));
    }
    // Has to follow the mean and deviation, which Normalize reads.
    SetWeights(w);
    size_t usable = 0;
    for (uint8_t s : searchable) usable += s;
    core::Log<"Animation">(core::LogLevel::Info, "Motion database: {} entries ({} searchable) from {} clips, {} boxes", n,
                           usable, clips.size(), smallMin.size() / kFeatureDims);
}

void MotionDatabase::SetWeights(const FeatureWeights& w) {
    weights = w;
    Normalize();
}

// Rebuilds scale, normalised rows and both box levels from raw, mean, stddev and weights, so it
// can be run again after a weight change.
void MotionDatabase::Normalize() {
    for (uint32_t g = 0; g < kFeatureGroups; ++g) {
        float avg = 0.0f;
        for (uint32_t d = kGroupStart[g]; d < kGroupStart[g + 1]; ++d) avg += stddev[d];
        avg /= static_cast<float>(kGroupStart[g + 1] - kGroupStart[g]);
        // One factor serves the whole group, which preserves the proportions between its axes.
        // Deviations 0.1, 0.2 and 0.3 average 0.2, so a weight of 1 gives a scale of 5. The floor
        // guards groups that hardly vary.
        const float s = GroupWeight(weights, g) / std::max(1e-4f, avg);
        for (uint32_t d = kGroupStart[g]; d < kGroupStart[g + 1]; ++d) scale[d] = s;
    }
    const size_t n = entries.size();
    normalised.resize(raw.size());
    for (size_t i = 0; i < n; ++i)
        for (uint32_t d = 0; d < kFeatureDims; ++d)
            normalised[i * kFeatureDims + d] = (raw[i * kFeatureDims + d] - mean[d]) * scale[d];
    auto boxes = [&](uint32_t size, std::vector<float>& lo, std::vector<float>& hi) {
        // Rounds up so that a partly filled last box is included: 70 entries need 5 small boxes
        // and 2 large ones.
        const size_t count = (n + size - 1) / size;
        lo.assign(count * kFeatureDims, kFar);
        hi.assign(count * kFeatureDims, -kFar);
        for (size_t i = 0; i < n; ++i) {
            const size_t b = i / size;
            for (uint32_t d = 0; d < kFeatureDims; ++d) {
                const float v = normalised[i * kFeatureDims + d];
                lo[b * kFeatureDims + d] = std::min(lo[b * kFeatureDims + d], v);
                hi[b * kFeatureDims + d] = std::max(hi[b * kFeatureDims + d], v);
            }
        }
    };
    boxes(kSmallBox, smallMin, smallMax);
    boxes(kLargeBox, largeMin, largeMax);
}

// Returns the entry nearest in time, held within the clip's own range, or -1 when the clip is
// unknown or has no entries.
int32_t MotionDatabase::FindEntry(uint32_t clip, float time) const {
    if (clip >= entryCount.size() || entryCount[clip] == 0) return -1;
    const long k = std::clamp(std::lround(time / kMotionEntryStep), 0L, static_cast<long>(entryCount[clip] - 1));
    return static_cast<int32_t>(firstEntry[clip] + static_cast<uint32_t>(k));
}

// An unknown clip gives 0, which is also a real index, so check the clip first where the
// difference matters.
uint32_t MotionDatabase::FirstEntry(uint32_t clip) const { return clip < firstEntry.size() ? firstEntry[clip] : 0; }

FeatureVector MotionDatabase::Normalise(const MotionFeatures& features) const {
    FeatureVector f;
    Flatten(features, f.v);
    for (uint32_t d = 0; d < kFeatureDims; ++d) f.v[d] = (f.v[d] - mean[d]) * scale[d];
    return f;
}

// Tags are compared once per clip here, so the search needs just a lookup for each entry.
std::vector<uint8_t> MotionDatabase::ClipMask(const ClipFilter& filter) const {
    std::vector<uint8_t> mask(clips.size(), 1);
    if (filter.IsEmpty()) return mask;
    for (size_t i = 0; i < clips.size(); ++i) mask[i] = clips[i] && filter.Pass(*clips[i]) ? 1 : 0;
    return mask;
}

bool MotionDatabase::Candidate(uint32_t k, const std::vector<uint8_t>& mask, int32_t currentClip, float from,
                               float to) const {
    if (!searchable[k]) return false;
    const MotionEntry& e = entries[k];
    if (e.clip >= mask.size() || !mask[e.clip]) return false;
    // Leaves out the current clip between from and to, both ends included, so a search does not
    // simply find the moment already playing. A currentClip of -1 leaves out nothing.
    return !(static_cast<int32_t>(e.clip) == currentClip && from <= e.time && e.time <= to);
}

float MotionDatabase::Distance(const FeatureVector& q, uint32_t entry) const {
    const float* r = NormalisedRow(entry);
    float s = 0.0f;
    for (uint32_t d = 0; d < kFeatureDims; ++d) s += (q.v[d] - r[d]) * (q.v[d] - r[d]);
    return s;
}

// Splits the cost that Distance computes by feature group; the parts add up to it, apart from
// rounding.
std::array<float, kFeatureGroups> MotionDatabase::GroupCosts(const FeatureVector& q, uint32_t entry) const {
    std::array<float, kFeatureGroups> c{};
    const float* r = NormalisedRow(entry);
    for (uint32_t g = 0; g < kFeatureGroups; ++g)
        for (uint32_t d = kGroupStart[g]; d < kGroupStart[g + 1]; ++d) c[g] += (q.v[d] - r[d]) * (q.v[d] - r[d]);
    return c;
}

MotionSearchResult MotionDatabase::Search(const FeatureVector& q, const ClipFilter& filter, int32_t currentClip,
                                          float ignoreFrom, float ignoreTo, float threshold) const {
    // The threshold is the cost to beat. If no candidate is strictly below it, the index stays -1
    // and the cost stays at the threshold.
    MotionSearchResult result{-1, threshold, 0};
    const size_t n = entries.size();
    if (n == 0) return result;
    const std::vector<uint8_t> mask = ClipMask(filter);
    const size_t smallCount = (n + kSmallBox - 1) / kSmallBox;
    const size_t largeCount = (n + kLargeBox - 1) / kLargeBox;
    for (size_t l = 0; l < largeCount; ++l) {
        // A box whose lower bound is not below the best cost cannot hold an improvement, so all
        // its entries are skipped. The same test is repeated for the small boxes inside.
        if (!(BoxDistance(q.v, &largeMin[l * kFeatureDims], &largeMax[l * kFeatureDims]) < result.cost)) continue;
        for (size_t s = 4 * l; s < std::min(4 * l + 4, smallCount); ++s) {
            if (!(BoxDistance(q.v, &smallMin[s * kFeatureDims], &smallMax[s * kFeatureDims]) < result.cost)) continue;
            for (size_t k = kSmallBox * s; k < std::min(kSmallBox * s + kSmallBox, n); ++k) {
                if (!Candidate(static_cast<uint32_t>(k), mask, currentClip, ignoreFrom, ignoreTo)) continue;
                ++result.evaluated;
                const float* r = NormalisedRow(static_cast<uint32_t>(k));
                float d = 0.0f;
                // The sum can only grow, so adding stops once it reaches the best cost; the
                // comparison that follows then fails and a partial sum is never stored.
                for (uint32_t i = 0; i < kFeatureDims && d < result.cost; ++i) d += (q.v[i] - r[i]) * (q.v[i] - r[i]);
                if (d < result.cost) {
                    result.index = static_cast<int32_t>(k);
                    result.cost = d;
                }
            }
        }
    }
    return result;
}

// Measures every candidate without boxes or early exit, which makes it a reference for Search.
// Both go through entries in ascending order and need a strictly lower cost, so the first of equal
// matches wins.
MotionSearchResult MotionDatabase::SearchLinear(const FeatureVector& q, const ClipFilter& filter, int32_t currentClip,
                                                float ignoreFrom, float ignoreTo, float threshold) const {
    MotionSearchResult result{-1, threshold, 0};
    const std::vector<uint8_t> mask = ClipMask(filter);
    for (uint32_t k = 0; k < entries.size(); ++k) {
        if (!Candidate(k, mask, currentClip, ignoreFrom, ignoreTo)) continue;
        ++result.evaluated;
        const float d = Distance(q, k);
        if (d < result.cost) {
            result.index = static_cast<int32_t>(k);
            result.cost = d;
        }
    }
    return result;
}

}  // namespace zorv::anim
