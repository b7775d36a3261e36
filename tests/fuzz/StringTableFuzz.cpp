// String tables: the JSON document (.zorvstr) a table is read from writes back
// to a document that reads to the same table; the translators' CSV form is
// imported, queried and exported again.
#include <nlohmann/json.hpp>

#include "asset/StringTable.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zorv::asset::StringTable csv;
    if (csv.ImportCsv(text)) {
        for (const std::string& locale : csv.GetLocales()) {
            (void)csv.GetMissingKeys(locale);
            (void)csv.GetCompleteness(locale);
        }
        (void)csv.ExportCsv();
    }

    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (document.is_discarded()) return 0;
    std::string error;
    const std::optional<zorv::asset::StringTable> table = zorv::asset::StringTable::FromJson(document, error);
    if (!table) return 0;
    for (const std::string& key : table->GetKeys()) {
        for (const std::string& locale : table->locales) (void)table->Get(key, locale);
    }
    const nlohmann::json written = table->ToJson();
    const std::optional<zorv::asset::StringTable> again =
        zorv::asset::StringTable::FromJson(nlohmann::json::parse(written.dump()), error);
    if (!again) zorv::fuzz::Broken("a string table written back does not read");
    if (again->ToJson() != written) zorv::fuzz::Broken("a string table written back reads differently");
    zorv::asset::StringTable exported;
    (void)exported.ImportCsv(table->ExportCsv());
    return 0;
}
