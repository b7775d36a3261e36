#pragma once
// A curve editor's document: named, coloured float curves of keys with
// tangents, read and written as the JSON the run-time curve asset reads
// (".zorvcurve", ".curve"). Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// Stored, shown and saved; it does not change how the curves are held.
enum class CurveType : uint8_t { Float = 0, Vec3 = 1, Color = 2 };
// Shapes the segment that starts at the key.
enum class CurveInterp : uint8_t { Linear = 0, Constant = 1, Cubic = 2 };
// The names the window and the console show, by value.
inline constexpr const char* kCurveTypeNames[] = {"Float", "Vec3", "Color"};
inline constexpr const char* kCurveInterpNames[] = {"Linear", "Constant", "Cubic"};

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float in = 0.0f;   // slope arriving at the key
    float out = 0.0f;  // slope leaving the key
    CurveInterp interp = CurveInterp::Cubic;
};

struct EditorCurve {
    std::array<char, 48> name{};  // zero-terminated, 47 characters at most
    std::array<float, 4> color{0.3f, 0.8f, 0.3f, 1.0f};
    bool visible = true;
    std::vector<CurveKey> keys;  // in time order

    std::string_view Name() const;
    // Longer names are cut to 47 bytes.
    void SetName(std::string_view text);
    // The value at `time`: the end values outside the keys, 0 without keys.
    float Evaluate(float time) const;
};

class CurveDocument {
public:
    // A document that names more is refused when read: it is not one a person made.
    static constexpr size_t kMaxCurves = 256;
    static constexpr size_t kMaxKeysPerCurve = 65536;
    // Every key is drawn every frame: the whole document is bounded as well.
    static constexpr size_t kMaxKeys = 65536;

    // Everything is read before the document changes; false with `why` the
    // cause. A document without curves gets the default curve.
    bool Read(const nlohmann::json& document, std::string& why);
    // The document as written; every member of every curve and key.
    nlohmann::json ToJson() const;
    // One curve, "Curve0", with three cubic keys.
    void ResetToDefaultCurve();
    // "Curve<n>" with two cubic keys, at the end; false at the curve limit.
    bool AddCurve();
    // A key at its place in time order: its index, or -1 without such a curve or at a key limit.
    int32_t AddKey(size_t curve, const CurveKey& key);
    // Another key fits on `curve` (an index in range).
    bool CanAddKey(size_t curve) const;
    size_t KeyCount() const;

    CurveType type = CurveType::Float;
    std::vector<EditorCurve> curves;
};

}  // namespace zorv::editor
