/*
 * Keeps translated texts in memory and moves them in and out of JSON and CSV. Both import paths
 * end in the same setter, which also registers the locale, so a text's locale gets into the locale
 * list without a separate call. Files are loaded in stages: a size-limited read, a bounded parse,
 * limits on entries and locales, and only then the building of the table. Listings and CSV output
 * are sorted, because the underlying maps have no stable order. The CSV helpers for escaping and
 * splitting are counterparts and must change together.
 */
#include "asset/StringTable.h"

#include <algorithm>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "asset/VirtualFileSystem.h"

namespace zorv::asset {

using nlohmann::json;

void StringTable::AddLocale(const std::string& locale) {
    if (std::find(locales.begin(), locales.end(), locale) == locales.end()) locales.push_back(locale);
}

void StringTable::RemoveLocale(const std::string& locale) {
    locales.erase(std::remove(locales.begin(), locales.end(), locale), locales.end());
    // Keys stay even when their last text goes, so such a key still exists and is reported as
    // missing in every locale.
    for (auto& [key, texts] : entries) texts.erase(locale);
}

void StringTable::Set(const std::string& key, const std::string& locale, std::string text) {
    // Creates the key and the locale slot as needed, and replaces a text that is already there.
    entries[key][locale] = std::move(text);
    AddLocale(locale);
}

std::string StringTable::Get(const std::string& key, const std::string& locale) const {
    const auto entry = entries.find(key);
    // An unknown key, an unknown locale and a stored empty text all give the same empty result;
    // callers that must tell an unknown key apart need HasKey.
    if (entry == entries.end()) return {};
    const auto text = entry->second.find(locale);
    return text == entry->second.end() ? std::string() : text->second;
}

bool StringTable::HasKey(const std::string& key) const { return entries.count(key) != 0; }

void StringTable::RemoveKey(const std::string& key) { entries.erase(key); }

std::vector<std::string> StringTable::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& [key, texts] : entries) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> StringTable::GetLocales() const {
    std::vector<std::string> sorted = locales;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates can occur, since FromJson copies the document's list as it stands and the member
    // is public.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

std::vector<std::string> StringTable::GetMissingKeys(const std::string& locale) const {
    std::vector<std::string> missing;
    for (const std::string& key : GetKeys())
        if (Get(key, locale).empty()) missing.push_back(key);
    return missing;
}

float StringTable::GetCompleteness(const std::string& locale) const {
    // An empty table counts as complete, which also avoids dividing by zero. Otherwise, three
    // non-empty texts over four keys give 0.75.
    if (entries.empty()) return 1.0f;
    size_t present = 0;
    for (const auto& [key, texts] : entries) {
        const auto text = texts.find(locale);
        if (text != texts.end() && !text->second.empty()) ++present;
    }
    return static_cast<float>(present) / static_cast<float>(entries.size());
}

std::optional<StringTable> StringTable::FromJson(const json& document, std::string& error) {
    StringTable table;
    if (!document.is_object()) {
        error = std::string("a string table must be an object, not ") + document.type_name();
        return std::nullopt;
    }
    if (auto name = document.find("name"); name != document.end()) {
        if (!name->is_string()) {
            error = "\"name\" must be a string";
            return std::nullopt;
        }
        table.name = name->get<std::string>();
    }
    // A missing list, or one that is not an array, is ignored rather than refused, because the
    // texts below register their own locales. Reading the list first keeps the document's order,
    // and locales found only in the texts follow after it.
    if (auto list = document.find("locales"); list != document.end() && list->is_array()) {
        for (const json& locale : *list) {
            if (!locale.is_string()) {
                error = "every element of \"locales\" must be a string";
                return std::nullopt;
            }
            table.locales.push_back(locale.get<std::string>());
        }
    }
    if (auto entries = document.find("entries"); entries != document.end() && entries->is_object()) {
        for (const auto& [key, texts] : entries->items()) {
            // Null, {} and [] are dropped before the type check, so they neither create a key nor
            // fail the load. A number or a string, even an empty one, is not empty in this sense
            // and reaches the error below.
            if (texts.is_null() || texts.empty()) continue;
            if (!texts.is_object()) {
                error = "entry '" + key + "' must be an object of texts by locale";
                return std::nullopt;
            }
            for (const auto& [locale, text] : texts.items()) {
                if (!text.is_string()) {
                    error = "text of '" + key + "' in '" + locale + "' must be a string";
                    return std::nullopt;
                }
                table.Set(key, locale, text.get<std::string>());
            }
        }
    }
    return table;
}

json StringTable::ToJson() const {
    json entriesJson = json::object();
    // A key without texts is written as an empty object, which FromJson skips, so it does not
    // survive a save and reload.
    for (const auto& [key, texts] : entries) {
        json textsJson = json::object();
        for (const auto& [locale, text] : texts) textsJson[locale] = text;
        entriesJson[key] = std::move(textsJson);
    }
    return json{{"type", "stringTable"}, {"name", name}, {"locales", locales}, {"entries", std::move(entriesJson)}};
}

namespace {

// Distinct locale names a document names, counted up to just past `limit`, so
// a file of countless locales is refused before a table is built from it.
size_t DistinctLocales(const json& document, size_t limit) {
    // The views point into the document's own strings, so no name is copied; the set must not
    // outlive the document.
    std::set<std::string_view> names;
    if (const json* locales = core::JsonMember(document, "locales"); locales && locales->is_array()) {
        for (const json& name : *locales) {
            if (name.is_string()) names.insert(name.get_ref<const std::string&>());
            // Stops at the first name past the limit. With a limit of 256 the result is at most
            // 257, which is enough for the caller's comparison.
            if (names.size() > limit) return names.size();
        }
    }
    if (const json* entries = core::JsonMember(document, "entries"); entries && entries->is_object()) {
        for (const json& texts : *entries) {
            // Texts of another type hold no locale names; FromJson decides later whether to skip
            // or refuse them.
            if (!texts.is_object()) continue;
            for (auto it = texts.begin(); it != texts.end(); ++it) {
                names.insert(it.key());
                if (names.size() > limit) return names.size();
            }
        }
    }
    return names.size();
}

}  // namespace

std::optional<StringTable> LoadStringTableFile(const std::string& path, std::string& error) {
    std::string refusal;
    const std::optional<ByteVector> bytes = VirtualFileSystem::Get().ReadFile(path, kMaxStringTableFileBytes, &refusal);
    if (!bytes) {
        // The reader may fail without giving a reason, and the caller still needs a message.
        error = refusal.empty() ? std::string("cannot be read") : refusal;
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Every entry's texts are values too: a table at its entry bound with a few locales each.
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxStringTableFileBytes,
                                           .maxDepth = static_cast<int>(kMaxStringTableNesting),
                                           .maxValues = 32 * kMaxStringTableEntries};
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
    if (!parsed) {
        // Syntax errors are reduced to one short message, while other reasons, such as a broken
        // bound, are passed on as they are.
        error = core::IsJsonSyntaxError(why) ? std::string("not valid JSON") : why;
        return std::nullopt;
    }
    const json& document = *parsed;
    if (document.is_object()) {
        const auto entries = document.find("entries");
        // An object of another shape passes through here, since FromJson reports or ignores it
        // under its own rules.
        if (entries != document.end() && entries->is_object() && entries->size() > kMaxStringTableEntries) {
            error = "more than " + std::to_string(kMaxStringTableEntries) + " entries";
            return std::nullopt;
        }
    }
    // Counted before the table is built: each text's locale is looked up in the table's list.
    if (DistinctLocales(document, kMaxStringTableLocales) > kMaxStringTableLocales) {
        error = "more than " + std::to_string(kMaxStringTableLocales) + " locales";
        return std::nullopt;
    }
    return StringTable::FromJson(document, error);
}

std::string LocaleNameRefusal(std::string_view locale) {
    if (locale.empty()) return "the name is empty";
    if (locale.size() > 63) return "the name is longer than 63 bytes";
    for (const char c : locale) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) return "a locale name holds only letters, digits, '-' and '_'";
    }
    return {};
}

std::string EscapeCsvField(const std::string& field) {
    // Fields without a quote, comma or line break are returned unchanged. Otherwise the field is
    // wrapped in quotes and its inner quotes doubled: a "b" becomes "a ""b""".
    if (field.find_first_of("\n\r\",") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    // Commas separate cells only while this is false. The line x,"b,""c""",y therefore splits into
    // x, then b,"c", then y.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote must be tested before the single one, or the first of the pair
            // would end the quoted part. The extra step skips the second quote.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == ',') {
            cells.push_back(std::move(cell));
            // A moved-from string has an unspecified value, so it is cleared before the next cell
            // is collected.
            cell.clear();
        } else if (c == '"') {
            quoted = true;
        } else {
            cell += c;
        }
    }
    // The last cell has no comma after it. This also means the result is never empty: an empty
    // line gives one empty cell, and a trailing comma gives an empty cell at the end.
    cells.push_back(std::move(cell));
    return cells;
}

std::string StringTable::ExportCsv() const {
    const std::vector<std::string> columns = GetLocales();
    std::string out = "key";
    for (const std::string& locale : columns) out += "," + EscapeCsvField(locale);
    out += "\n";
    for (const std::string& key : GetKeys()) {
        out += EscapeCsvField(key);
        // A missing text becomes an empty cell, so each row has as many cells as the header.
        for (const std::string& locale : columns) out += "," + EscapeCsvField(Get(key, locale));
        out += "\n";
    }
    return out;
}

bool StringTable::ImportCsv(const std::string& text) {
    if (text.empty()) return false;
    std::vector<std::string> lines;
    // Text that ends in a line break yields one more, empty line, which the row loop below skips.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::vector<std::string> header = SplitCsvLine(lines[0]);
    // Checked before anything is stored, so a refused text changes nothing. A header of just "key"
    // is accepted and adds no locales.
    if (header[0] != "key") return false;
    const std::vector<std::string> columns(header.begin() + 1, header.end());
    // Locales are registered from the header, so a column is kept even when no row has a cell for
    // it.
    for (const std::string& locale : columns) AddLocale(locale);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> cells = SplitCsvLine(lines[i]);
        if (cells[0].empty()) continue;
        // Short rows leave the remaining locales untouched, and cells beyond the header are
        // ignored. An empty cell does overwrite: with the header key,en,fr the row k,,x sets en to
        // empty and fr to x, while k,a leaves fr as it was.
        for (size_t c = 0; c < columns.size() && c + 1 < cells.size(); ++c) Set(cells[0], columns[c], cells[c + 1]);
    }
    return true;
}

void StringTable::FillEngineDefaults() {
    name = "Engine";
    static const char* const kLocales[4] = {"en-US", "fr-FR", "de-DE", "es-ES"};
    static const char* const kTexts[][5] = {
        {"ui.menu.title", "ZORVENGINE", "ZORVENGINE", "ZORVENGINE", "ZORVENGINE"},
        {"ui.menu.start", "Start Game", "Demarrer", "Spiel starten", "Iniciar juego"},
        {"ui.pause.title", "PAUSED", "PAUSE", "PAUSIERT", "PAUSA"},
        {"ui.pause.resume", "Resume", "Reprendre", "Fortsetzen", "Reanudar"},
        {"ui.pause.quit_to_menu", "Quit to Menu", "Menu principal", "Zum Menue", "Salir al menu"},
        {"ui.common.settings", "Settings", "Parametres", "Einstellungen", "Ajustes"},
        {"ui.common.quit", "Quit", "Quitter", "Beenden", "Salir"},
        {"ui.gameover.respawn", "Respawn", "Reapparaitre", "Wiederbeleben", "Reaparecer"},
        {"ui.gameover.load_last", "Load Last Save", "Charger la sauvegarde", "Letzten laden", "Cargar partida"},
        {"ui.credits.skip", "Press Escape to skip", "Echap pour passer", "ESC zum Ueberspringen", "ESC para saltar"},
        {"ui.loading.status", "Loading...", "Chargement...", "Laedt...", "Cargando..."},
        {"ui.loading.continue", "Press any key to continue...", "Appuyez pour continuer...", "Taste zum Fortfahren...",
         "Pulsa para continuar..."},
    };
    for (const auto& row : kTexts)
        for (int l = 0; l < 4; ++l) Set(row[0], kLocales[l], row[l + 1]);
}

}  // namespace zorv::asset
