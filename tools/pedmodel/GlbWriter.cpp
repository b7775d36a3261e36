/*
 * Packs number arrays into one byte buffer and describes them in glTF JSON. Floats and Shorts both
 * go through Add, which appends the bytes, a view and an accessor. Bytes then joins padded copies
 * of the two, so the writer can still take more data afterwards.
 */
#include "tools/pedmodel/GlbWriter.h"

namespace zorv::tools {

using nlohmann::json;

namespace {

constexpr int kGlbFloat = 5126;
constexpr int kGlbUnsignedShort = 5123;

// Writes little-endian, as the container demands, whatever the host's byte order; bits above the
// low 32 are dropped.
void AppendGlbWord(std::string& out, std::size_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

}  // namespace

GlbWriter::GlbWriter()
    : m_doc({{"asset", {{"version", "2.0"}, {"generator", "ZorvEngine"}}},
             {"buffers", json::array()},
             {"bufferViews", json::array()},
             {"accessors", json::array()}}) {}

// `components` must be non-zero and match `type`: 9 floats as "VEC3" with 3 give a count of 3.
int GlbWriter::Floats(const std::vector<float>& values, const char* type, int components) {
    return Add(values.data(), values.size() * sizeof(float), kGlbFloat, values.size() / components, type);
}

int GlbWriter::Shorts(const std::vector<std::uint16_t>& values, const char* type, int components) {
    return Add(values.data(), values.size() * sizeof(std::uint16_t), kGlbUnsignedShort, values.size() / components,
               type);
}

int GlbWriter::Add(const void* data, std::size_t bytes, int componentType, std::size_t count, const char* type) {
    while (m_bin.size() % 4 != 0) m_bin.push_back('\0');
    // The padding above keeps the offset aligned for floats: after 6 bytes of shorts, the next
    // view starts at 8.
    const std::size_t offset = m_bin.size();
    m_bin.append(static_cast<const char*>(data), bytes);
    m_doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    m_doc["accessors"].push_back({{"bufferView", m_doc["bufferViews"].size() - 1},
                                  {"componentType", componentType},
                                  {"count", count},
                                  {"type", type}});
    return static_cast<int>(m_doc["accessors"].size() - 1);
}

std::string GlbWriter::Bytes() const {
    std::string bin = m_bin;
    while (bin.size() % 4 != 0) bin.push_back('\0');
    json doc = m_doc;
    doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
    std::string text = doc.dump();
    while (text.size() % 4 != 0) text.push_back(' ');
    std::string out = "glTF";
    AppendGlbWord(out, 2);
    AppendGlbWord(out, 12 + 8 + text.size() + 8 + bin.size());
    AppendGlbWord(out, text.size());
    out += "JSON" + text;
    AppendGlbWord(out, bin.size());
    // The explicit length of 4 keeps the closing zero byte, which a plain C string would lose.
    out += std::string("BIN\0", 4) + bin;
    return out;
}

}  // namespace zorv::tools
