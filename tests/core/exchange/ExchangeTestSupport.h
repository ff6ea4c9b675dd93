#pragma once

#include "core/storage/StoreTestSupport.h"
#include "exchange/TextExport.h"
#include "exchange/TextImport.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "settings/ExchangeSettings.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tavlo::test {

// A new information base with helpers to state facts, export and import.
class ExchangeTest : public StoreTest {
protected:
    // A day at local midnight in the test zone, as a moment start or end.
    static std::int32_t day(int year, int month, int dayOfMonth) {
        const Moment m = parseMoment(std::to_string(year) + "/" + std::to_string(month) + "/" +
                                         std::to_string(dayOfMonth),
                                     MomentFormat{});
        EXPECT_TRUE(m.isValid());
        return m.start;
    }

    std::int32_t state(std::int32_t node, const std::string& attribute, std::int32_t leaf,
                       std::int32_t initial = kSinceAlways, std::int32_t final = kForEver) {
        return store.addInfoitem(nullptr, node, text(attribute), leaf, initial, final, moment);
    }
    std::int32_t quantity(double number, const std::string& unit) {
        return -store.findOrAddLink(number, unit.empty() ? 0 : text(unit));
    }
    void commit() {
        ASSERT_EQ(endGroup(), "");
        ++moment;
    }

    // Exports to a file of the folder and returns its bytes.
    std::string exportBytes(ExchangeStatus expected = ExchangeStatus::Succeeded) {
        settings.exportFile = (dir / "export.txt").string();
        const ExportResult result = exportText(store, settings, words, format, port);
        EXPECT_EQ(result.status, expected);
        return readFile(settings.exportFile);
    }

    // Imports `bytes` from a file of the folder at the next change moment.
    ImportResult importBytes(const std::string& bytes) {
        settings.importFile = (dir / "import.txt").string();
        writeFile(settings.importFile, bytes);
        return importText(store, settings, words, format, port, &observer, ++moment, "base");
    }

    // The base's alive facts as a plain export shows them (no fill, ";" between
    // cells, no delimiter); the settings and the messages stay as they were.
    std::string facts() {
        const ExchangeSettings kept = settings;
        const std::size_t messages = port.messages().size();
        settings.columnSeparator = ";";
        settings.textDelimiter.clear();
        settings.fill = false;
        std::string out = exportBytes();
        settings = kept;
        EXPECT_EQ(port.messages().size(), messages + 1);
        return out;
    }

    // Starts again with a new, empty base.
    void resetBase() {
        store.close();
        std::filesystem::remove(file);
        store.create(file);
        port = TestUserPort();
    }

    std::string lastMessage() const {
        return port.messages().empty() ? std::string() : port.messages().back().text;
    }

    ExchangeSettings settings;
    std::int32_t moment = 1'600'000'000;
};

} // namespace tavlo::test
