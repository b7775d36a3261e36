/*
 * Walks the regular files under a root folder and hands each path and size to a callback. The
 * empty-file check and the size audit are two such callbacks: each fills its own result by
 * reference during the walk, then builds the status text from the totals. Both copy the walk's
 * return value into `cut`, so a caller can tell a capped count from a full one.
 */
#include "editor/panels/content/AssetScan.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

#include "core/Log.h"
#include "project/ProjectManager.h"

namespace zorv::editor {

namespace {

namespace fs = std::filesystem;
using core::Log;
using core::LogLevel;

}  // namespace

bool WalkAssetFiles(const std::string& root, const std::function<void(const std::string&, std::uint64_t)>& visit) {
    std::error_code error;
    if (!fs::is_directory(root, error)) return false;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    std::size_t count = 0;
    // The error-code form of increment is used because ++ would throw. A failed step sets `error`,
    // which ends the loop.
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        // symlink_status describes the link itself, so a link to a file is not regular and is
        // passed over.
        const fs::file_status status = it->symlink_status(entryError);
        if (entryError || !fs::is_regular_file(status)) continue;
        // The count rises only for regular files. With a cap of 500000, the 500001st file returns
        // true, while a tree of exactly 500000 is not cut.
        if (count++ >= kMaxScannedFiles) {
            Log<"Editor">(LogLevel::Warning, "Asset scan of {} stopped after {} files", root, kMaxScannedFiles);
            return true;
        }
        const std::uintmax_t size = it->file_size(entryError);
        visit(it->path().generic_string(), entryError ? 0 : static_cast<std::uint64_t>(size));
    }
    if (error) Log<"Editor">(LogLevel::Warning, "Asset scan of {} stopped early: {}", root, error.message());
    return false;
}

AssetValidation ValidateAssets(const std::string& root) {
    AssetValidation result;
    result.cut = WalkAssetFiles(root, [&result](const std::string& path, std::uint64_t size) {
        ++result.files;
        if (size != 0) return;
        ++result.issues;
        Log<"Editor">(LogLevel::Warning, "Empty asset: {}", path);
    });
    if (result.issues > 0) {
        result.status = "Validation: " + std::to_string(result.issues) + " issues in " + std::to_string(result.files) + " assets";
        result.toast = std::to_string(result.issues) + " asset issues found";
        result.toastKind = 3;
    } else {
        result.status = "Validation: " + std::to_string(result.files) + " assets OK";
        result.toast = "All assets OK";
        result.toastKind = 1;
    }
    return result;
}

AssetSizeAudit AuditAssetSize(const std::string& root) {
    AssetSizeAudit result;
    result.cut = WalkAssetFiles(root, [&result](const std::string& path, std::uint64_t size) {
        ++result.files;
        result.totalBytes += size;
        // Strictly greater, so the first of equally large files is kept, and a tree of empty files
        // leaves the path empty.
        if (size > result.largestBytes) {
            result.largestBytes = size;
            result.largestPath = path;
        }
    });
    // snprintf cuts the text at 255 characters, so a very long path can lose the end of the line.
    // A total of 1572864 bytes prints as 1.50 MB.
    char text[256];
    std::snprintf(text, sizeof text, "Audit: %u files, %.2f MB total. Largest: %s (%.2f MB)",
                  static_cast<unsigned>(result.files), static_cast<double>(result.totalBytes) / 1048576.0,
                  result.largestPath.c_str(), static_cast<double>(result.largestBytes) / 1048576.0);
    result.status = text;
    Log<"Editor">(LogLevel::Info, "{}", result.status);
    return result;
}

}  // namespace zorv::editor
