#pragma once
// Data-table and curve documents by path, read once through the virtual file
// system and kept until their path is invalidated. A path that gives no
// document is reported once and remembered as absent. One mutex guards both.

#include <string>

#include "asset/CurveDocument.h"
#include "asset/DataTableDocument.h"

namespace zorv::asset {

// Null when the path is missing or not a document; valid until invalidated.
const DataTableDocument* GetDataTableDocument(const std::string& path);
const CurveDocument* GetCurveDocument(const std::string& path);
// One path from both caches; the empty path empties them.
void InvalidateDocumentCache(const std::string& path);

}  // namespace zorv::asset
