/*
 * Reads and writes the JSON documents of the file-backed services. A load runs from ReadDocument
 * through the type check in ReadDocumentOf, and a caller can then use BelongsTo to compare the
 * stored user. A file that fails one of these checks is renamed with ".corrupt" added, which frees
 * its path for the next save. File system errors are taken as error codes and reported in the log
 * and the return value, while MemberOfType signals a wrong type by throwing.
 */
#include "online/private/LocalServiceStorage.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::online::local {

namespace fs = std::filesystem;
using core::LogLevel;

std::string SanitizeFileName(std::string_view id) {
    // A lone "_" can't clash with another id, because an escaped byte always has two hex digits
    // after its underscore.
    if (id.empty()) return "_";
    std::string out;
    out.reserve(id.size());
    for (const char ch : id) {
        // Where char is signed, bytes from 0x80 up are negative and would give a negative index
        // below. Unsigned, the UTF-8 bytes C3 A9 become "_c3_a9", and "a_b" becomes "a_5fb".
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '_';
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 0xF];
        }
    }
    return out;
}

std::uint64_t NowSeconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void ReportDamaged(const std::string& path, std::string_view operation, std::string_view why) {
    std::error_code ec;
    const std::string aside = path + ".corrupt";
    // A failed rename doesn't throw; the file then stays in place and the warning leaves out the
    // "kept as" note.
    fs::rename(path, aside, ec);
    core::Log<"Core">(LogLevel::Warning, "{}: parse '{}' failed: {}{}", operation, path, why,
                      ec ? "" : " (kept as '" + aside + "')");
}

DocumentRead ReadDocument(const std::string& path, std::string_view operation, nlohmann::json& out) {
    std::error_code ec;
    // Anything but a regular file, such as a folder, also counts as Missing and is not renamed.
    if (!fs::is_regular_file(path, ec)) return DocumentRead::Missing;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxDocumentBytes);
    if (!text) {
        ReportDamaged(path, operation, "unreadable or too large");
        return DocumentRead::Damaged;
    }
    // The first complete value; what follows is not looked at.
    std::string why;
    std::optional<nlohmann::json> document = core::ParseFirstJsonValue(*text, kDocumentBounds, &why);
    if (!document) {
        ReportDamaged(path, operation, why);
        return DocumentRead::Damaged;
    }
    // Reached only after a full parse, so a missing or damaged file leaves the caller's value
    // untouched.
    out = std::move(*document);
    return DocumentRead::Read;
}

DocumentRead ReadDocumentOf(const std::string& path, std::string_view operation, std::string_view type,
                            nlohmann::json& out) {
    const DocumentRead read = ReadDocument(path, operation, out);
    // An earlier Missing or Damaged passes straight through, so one file isn't reported twice. On
    // a wrong type `out` has already been overwritten, so use it only after Read.
    if (read != DocumentRead::Read || IsDocumentOf(out, type)) return read;
    ReportDamaged(path, operation, "not a '" + std::string(type) + "' document");
    return DocumentRead::Damaged;
}

const nlohmann::json* MemberOfType(const nlohmann::json& object, const char* key, nlohmann::json::value_t type) {
    const auto member = object.find(key);
    if (member == object.end()) return nullptr;
    // The match is exact, so a null member throws too. The message knows only arrays and objects,
    // so another wanted type would be reported as "an object".
    if (member->type() != type) {
        const char* wanted = type == nlohmann::json::value_t::array ? "an array" : "an object";
        throw std::invalid_argument("\"" + std::string(key) + "\" is not " + wanted);
    }
    return &*member;
}

bool WriteDocument(const std::string& path, const nlohmann::json& document, std::string_view saveOperation,
                   bool pathInFolderError) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        // The flag changes only the log text; the save fails either way.
        if (pathInFolderError)
            core::Log<"Core">(LogLevel::Error, "{}: mkdir failed for '{}': {}", saveOperation, path, ec.message());
        else
            core::Log<"Core">(LogLevel::Error, "{}: mkdir failed: {}", saveOperation, ec.message());
        return false;
    }
    // Text that is not UTF-8 is written with replacement characters instead of failing the save.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!platform::WriteFileAtomic(path, text)) {
        core::Log<"Core">(LogLevel::Error, "{}: open '{}' failed", saveOperation, path);
        return false;
    }
    return true;
}

bool IsDocumentOf(const nlohmann::json& document, std::string_view type) {
    if (!document.is_object()) return false;
    const auto t = document.find("type");
    // The order matters: the iterator is tested before use, and get_ref throws on a value that
    // isn't a string.
    return t != document.end() && t->is_string() && t->get_ref<const std::string&>() == type;
}

bool BelongsTo(const nlohmann::json& document, const std::string& path, std::string_view operation,
               std::string_view uid) {
    const auto u = document.find("uid");
    // A document without "uid" is accepted as the user's own, while a "uid" that isn't a string
    // counts as someone else's.
    if (u == document.end() || (u->is_string() && u->get_ref<const std::string&>() == uid)) return true;
    std::error_code ec;
    const std::string aside = path + ".corrupt";
    fs::rename(path, aside, ec);
    core::Log<"Core">(LogLevel::Warning, "{}: '{}' holds another user's data, not '{}'{}", operation, path, uid,
                      ec ? "" : "; kept as '" + aside + "'");
    return false;
}

}  // namespace zorv::online::local
