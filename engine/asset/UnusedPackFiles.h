#pragma once
// The asset-pack files nothing in a project refers to: a reachability search
// from the shippable project files into the files of its "Packs" folder, over
// the paths text files name and the files each model and material format
// names (ModelFileReferences.h), so "--package-unused-packs=skip" can leave
// out only what nothing kept uses.

#include <string>
#include <vector>

namespace zorv::asset {

// Project-relative keys ("Packs/<id>/..."), ascending; empty without packs. A
// reference counts bare ("Packs/<id>/...") or, as the pack installer writes it,
// after the project's content prefix ("Projects/Demo/Packs/<id>/...").
std::vector<std::string> FindUnusedPackFiles(const std::string& projectFile);

}  // namespace zorv::asset
