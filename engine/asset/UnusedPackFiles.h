#pragma once
// The asset-pack files nothing in a project refers to: a reachability search
// over text references, from the shippable project files into the files of
// its "Packs" folder, so "--package-unused-packs=skip" can leave them out.

#include <string>
#include <vector>

namespace zorv::asset {

// Project-relative keys ("Packs/<id>/..."), ascending; empty without packs. A
// reference counts bare ("Packs/<id>/...") or, as the pack installer writes it,
// after the project's content prefix ("Projects/Demo/Packs/<id>/...").
std::vector<std::string> FindUnusedPackFiles(const std::string& projectFile);

}  // namespace zorv::asset
