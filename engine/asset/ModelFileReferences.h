#pragma once
// The other files a model or material file names, in each format the engine
// imports: an OBJ's material libraries, an MTL's texture maps, a glTF's or
// GLB's external buffers and images, a text or binary FBX's textures. For the
// pack check and the packager, which must keep what a kept model uses.

#include <string>
#include <string_view>
#include <vector>

namespace zorv::asset {

// The paths as the file names them ('/' separators, glTF URIs decoded, data
// URIs left out), each once, in the order met; empty for other kinds of file
// or a file that does not read as its kind. An OBJ or MTL line whose name may
// hold spaces gives both readings.
std::vector<std::string> FilesNamedByModel(std::string_view fileName, std::string_view bytes);
// Whether FilesNamedByModel reads this kind of file (by its extension).
bool IsModelOrMaterialFile(std::string_view fileName);

}  // namespace zorv::asset
