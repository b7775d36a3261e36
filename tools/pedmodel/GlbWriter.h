#pragma once
// A glTF 2.0 binary container under construction: the JSON document and one
// buffer that every accessor appends to, each through a view of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zorv::tools {

class GlbWriter {
public:
    GlbWriter();

    nlohmann::json& Document() { return m_doc; }
    // The accessor's index; `type` is "SCALAR", "VEC3", "MAT4"... with `components` values each.
    int Floats(const std::vector<float>& values, const char* type, int components);
    int Shorts(const std::vector<std::uint16_t>& values, const char* type, int components);
    // The whole file: header, JSON chunk and binary chunk, both padded to four bytes.
    std::string Bytes() const;

private:
    int Add(const void* data, std::size_t bytes, int componentType, std::size_t count, const char* type);

    nlohmann::json m_doc;
    std::string m_bin;
};

}  // namespace zorv::tools
