/*
 * Turns live-capture frames into JSON text and back, and keeps the newest frame of a subject.
 * Decoded frames go through Push, which uses the wrapping sequence comparison to refuse late or
 * repeated ones, and ApplyTo then copies the weights of the kept frame into a caller's map.
 * Decoding reports failure through its return value and an error text.
 */
#include "anim/LiveCapture.h"

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::anim {

using nlohmann::json;

bool LiveCaptureSequenceIsNewer(uint32_t a, uint32_t b) {
    // The unsigned difference wraps and its sign gives the order: 2 against 4294967295 gives 3, so
    // 2 is newer. Equal numbers give 0 and are not newer.
    return static_cast<int32_t>(a - b) > 0;
}

bool LiveCaptureSubject::Push(const LiveCaptureFrame& frame) {
    // The first frame after construction or Reset is accepted whatever its number. Gaps between
    // accepted numbers are not counted as drops.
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
    // Emptying latest as well means ApplyTo writes nothing until the next accepted frame.
    latest = LiveCaptureFrame{};
    hasFrame = false;
    lastSequence = 0;
    droppedFrames = 0;
}

uint64_t LiveCaptureSubject::ApplyTo(std::unordered_map<std::string, float>& weights) const {
    // Names absent from the frame keep their old weight in the map. If a name occurs twice the
    // last one wins, though the returned count includes both.
    for (const LiveCaptureControl& c : latest.controls) weights[c.name] = c.weight;
    return latest.controls.size();
}

bool DecodeLiveCaptureFrame(std::string_view text, LiveCaptureFrame& frame, std::string& error) {
    // One frame from a capture device: a subject and some hundred named weights.
    constexpr core::DocumentBounds kFrameBounds{.maxBytes = 1u << 20, .maxDepth = 8, .maxValues = 64u << 10};
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(text, kFrameBounds, &why);
    if (!parsed) {
        error = "livecapture JSON parse error: " + why;
        return false;
    }
    const json& doc = *parsed;
    // The comma expression stores the message and then yields false as the return value; the
    // checks below use the same form.
    if (!doc.is_object()) return error = "livecapture frame must be a JSON object", false;
    // Required members through the shared reader, with the frame's own messages.
    std::string subject;
    if (!core::ReadJsonRequired(doc, "subject", subject))
        return error = "livecapture frame: 'subject' missing or not a string", false;
    if (subject.size() > kMaxLiveCaptureNameBytes)
        return error = "livecapture frame: 'subject' longer than " + std::to_string(kMaxLiveCaptureNameBytes) +
                       " bytes",
               false;
    uint64_t sequence = 0;
    if (!core::ReadJsonRequired(doc, "sequence", sequence))
        return error = "livecapture frame: 'sequence' missing or not an unsigned integer", false;
    double timestamp = 0.0;
    if (!core::ReadJsonRequired(doc, "timestamp", timestamp))
        return error = "livecapture frame: 'timestamp' missing or not a number", false;
    // Points into parsed, which has to outlive the loop over the entries.
    const json* controls = core::JsonMember(doc, "controls");
    if (!controls || !controls->is_array())
        return error = "livecapture frame: 'controls' missing or not an array", false;

    // The frame is first written here, after the top-level members have passed, so an error above
    // leaves it as it was. An error in a control entry below returns with the new header and the
    // earlier entries already stored.
    frame.subject = std::move(subject);
    // For example, 4294967297 becomes 1, which matches the wrapping order used by Push.
    frame.sequence = static_cast<uint32_t>(sequence);  // its low 32 bits
    frame.timestamp = timestamp;
    frame.controls.clear();
    frame.controls.reserve(controls->size());
    for (const json& c : *controls) {
        if (!c.is_object()) return error = "livecapture frame: 'controls' entry not an object", false;
        LiveCaptureControl control;
        if (!core::ReadJsonRequired(c, "name", control.name))
            return error = "livecapture frame: control entry 'name' missing or not a string", false;
        // The limit counts bytes, not characters, so a name in multi-byte UTF-8 reaches it sooner.
        if (control.name.size() > kMaxLiveCaptureNameBytes)
            return error = "livecapture frame: control entry 'name' longer than " +
                           std::to_string(kMaxLiveCaptureNameBytes) + " bytes",
                   false;
        if (!core::ReadJsonRequired(c, "weight", control.weight))
            return error = "livecapture frame: control entry 'weight' missing or not a number", false;
        frame.controls.push_back(std::move(control));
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
    // Indent -1 gives compact text on one line. The replace handler substitutes invalid UTF-8 in a
    // name, where the default handler would throw.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace zorv::anim
