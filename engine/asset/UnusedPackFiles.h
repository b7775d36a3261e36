#pragma once
// The asset-pack files nothing in a project refers to: a reachability search
// over text references, from the shippable project files into the files of
// its "packs" folder, so "--package-unused-packs=skip" can leave them out.

#include <string>
#include <vector>

namespace zorv::asset {

// Project-relative keys ("packs/<id>/..."), ascending; empty without packs.
std::vector<std::string> FindUnusedPackFiles(const std::string& projectFile);

}  // namespace zorv::asset
