#pragma once
// How model files write the names of the files beside them: glTF URIs are
// percent-encoded, an OBJ material library's map statements put options before
// a name that may hold spaces. Import, move and load all read names here.

#include <string>
#include <string_view>

namespace zorv::rhi {

// A glTF URI as a file name: "%" and two hexadecimal digits become that byte;
// anything else (a lone '%', '+') stays as written.
std::string DecodeModelUri(std::string_view uri);
// The file a material library's map statement names, from the text after its
// keyword: the options ("-s 1 1 1", "-bm 0.5", "-clamp on") are skipped and the
// rest of the line, blanks trimmed at both ends, is the name. Empty when none.
std::string MaterialMapFileName(std::string_view afterKeyword);
// Whether a material library's statement keyword names a texture (map_Kd, bump, norm, ...), any case.
bool IsMaterialMapKeyword(std::string_view keyword);
// A material library with each map statement written again as its keyword (in
// its usual spelling, whatever the case it was written in) and the name
// MaterialMapFileName reads, options left out: what the importer is handed, so
// import and load read one name. Other lines stay as they are.
std::string WithPlainMaterialMaps(std::string_view library);
// Whether the model at `path` names its files as URIs (.gltf, .glb, any case).
bool NamesFilesAsUris(std::string_view path);

}  // namespace zorv::rhi
