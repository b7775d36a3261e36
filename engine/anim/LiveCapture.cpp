#include "anim/LiveCapture.h"

#include <nlohmann/json.hpp>

namespace zorv::anim {

using nlohmann::json;

bool LiveCaptureSequenceIsNewer(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) > 0;
}

bool LiveCaptureSubject::Push(const LiveCaptureFrame& frame) {
    if (hasFrame && !LiveCaptureSequenceIsNewer(frame.sequence, lastSequence)) {
        ++droppedFrames;
        return false;
    }
    latest = frame;
    lastSequence = frame.sequence;
    hasFrame = true;
    return true;
}

void LiveCaptureSubject::Reset() {
    latest = LiveCaptureFrame{};
    hasFrame = false;
    lastSequence = 0;
    droppedFrames = 0;
}

uint64_t LiveCaptureSubject::ApplyTo(std::unordered_map<std::string, float>& weights) const {
    for (const LiveCaptureControl& c : latest.controls) weights[c.name] = c.weight;
    return latest.controls.size();
}

bool DecodeLiveCaptureFrame(std::string_view text, LiveCaptureFrame& frame, std::string& error) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = std::string("livecapture JSON parse error: ") + e.what();
        return false;
    }
    if (!doc.is_object()) return error = "livecapture frame must be a JSON object", false;
    const auto subject = doc.find("subject");
    if (subject == doc.end() || !subject->is_string())
        return error = "livecapture frame: 'subject' missing or not a string", false;
    if (subject->get_ref<const std::string&>().size() > kMaxLiveCaptureNameBytes)
        return error = "livecapture frame: 'subject' longer than " + std::to_string(kMaxLiveCaptureNameBytes) +
                       " bytes",
               false;
    const auto sequence = doc.find("sequence");
    if (sequence == doc.end() || !sequence->is_number_unsigned())
        return error = "livecapture frame: 'sequence' missing or not an unsigned integer", false;
    const auto timestamp = doc.find("timestamp");
    if (timestamp == doc.end() || !timestamp->is_number())
        return error = "livecapture frame: 'timestamp' missing or not a number", false;
    const auto controls = doc.find("controls");
    if (controls == doc.end() || !controls->is_array())
        return error = "livecapture frame: 'controls' missing or not an array", false;

    frame.subject = subject->get<std::string>();
    frame.sequence = static_cast<uint32_t>(sequence->get<uint64_t>());
    frame.timestamp = timestamp->get<double>();
    frame.controls.clear();
    frame.controls.reserve(controls->size());
    for (const json& c : *controls) {
        if (!c.is_object()) return error = "livecapture frame: 'controls' entry not an object", false;
        const auto name = c.find("name");
        if (name == c.end() || !name->is_string())
            return error = "livecapture frame: control entry 'name' missing or not a string", false;
        if (name->get_ref<const std::string&>().size() > kMaxLiveCaptureNameBytes)
            return error = "livecapture frame: control entry 'name' longer than " +
                           std::to_string(kMaxLiveCaptureNameBytes) + " bytes",
                   false;
        const auto weight = c.find("weight");
        if (weight == c.end() || !weight->is_number())
            return error = "livecapture frame: control entry 'weight' missing or not a number", false;
        frame.controls.push_back({name->get<std::string>(), weight->get<float>()});
    }
    return true;
}

std::string EncodeLiveCaptureFrame(const LiveCaptureFrame& frame) {
    json controls = json::array();
    for (const LiveCaptureControl& c : frame.controls)
        controls.push_back({{"name", c.name}, {"weight", static_cast<double>(c.weight)}});
    const json doc{{"subject", frame.subject},
                   {"sequence", frame.sequence},
                   {"timestamp", frame.timestamp},
                   {"controls", std::move(controls)}};
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace zorv::anim
