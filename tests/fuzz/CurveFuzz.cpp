// Curve documents (".zorvcurve"): a document that reads holds keys in time
// order, and every curve samples anywhere, before, between and after its keys.
#include <limits>
#include <string>

#include "asset/CurveDocument.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool ok = false;
    std::string error;
    const zorv::asset::CurveDocument document = zorv::asset::ParseCurveDocument(data, size, &ok, &error);
    if (!ok) return 0;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const zorv::asset::Curve& curve : document.curves) {
        for (size_t i = 1; i < curve.keys.size(); ++i) {
            if (curve.keys[i].time < curve.keys[i - 1].time) zorv::fuzz::Broken("curve keys out of time order");
        }
        for (float t : {-kInf, -1.0f, 0.0f, 0.5f, 1.0f, 1e30f, kInf, std::numeric_limits<float>::quiet_NaN()}) {
            (void)document.Evaluate(t, curve.name);
        }
        for (const zorv::asset::CurveKey& key : curve.keys) (void)document.Evaluate(key.time + 0.001f, curve.name);
    }
    (void)document.Evaluate(0.0f, "");
    return 0;
}
