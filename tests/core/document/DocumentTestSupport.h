#pragma once

#include "core/storage/StoreTestSupport.h"
#include "document/CTavloDoc.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "support/RefusalText.h"
#include "support/TestEnvironment.h"
#include "support/TestUserPort.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavlo::test {

// A view that records the hints it is given.
class RecordingView : public DocumentView {
public:
    void update(const Hint& hint) override { hints.push_back(hint); }
    void closeInPlaceEditor() override { ++editorsClosed; }
    void addRowsNotShown(const std::vector<InfoitemRow>& rows) override {
        added.insert(added.end(), rows.begin(), rows.end());
    }

    // The hints of one code.
    std::vector<Hint> of(HintCode code) const {
        std::vector<Hint> out;
        for (const Hint& hint : hints) {
            if (hint.code == code) {
                out.push_back(hint);
            }
        }
        return out;
    }

    std::vector<Hint> hints;
    std::vector<InfoitemRow> added;
    int editorsClosed = 0;
};

// A password request that answers with `text`, or that must not be made.
inline PasswordRequest typedPassword(std::optional<std::string> text) {
    return [text] { return text; };
}
inline PasswordRequest noPasswordAsked() {
    return []() -> std::optional<std::string> {
        ADD_FAILURE() << "the password was asked";
        return std::nullopt;
    };
}

inline unsigned fileMode(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A temporary folder, a user port, a clock and the program's settings, with helpers
// that state facts through a document.
class DocumentTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1'700'000'000; // 2023-11-14

    std::unique_ptr<CTavloDoc> makeDocument() {
        return std::make_unique<CTavloDoc>(port, clock, format, words);
    }
    std::unique_ptr<CTavloDoc> newDocument() {
        auto doc = makeDocument();
        EXPECT_TRUE(doc->newDocument(file));
        return doc;
    }
    std::unique_ptr<CTavloDoc> openDocument(const PasswordRequest& password = noPasswordAsked()) {
        auto doc = makeDocument();
        EXPECT_TRUE(doc->open(file, password));
        return doc;
    }

    std::int32_t text(CTavloDoc& doc, const std::string& title) {
        return doc.infoBase().findOrAddText(title, words);
    }
    // A new object of the entity, as a link id.
    std::int32_t object(CTavloDoc& doc, const std::string& entity) {
        return doc.infoBase().findOrAddLink(NumberInterval::kInfinity, text(doc, entity));
    }
    // States (node, stem, leaf) for ever at the clock's moment; the change group
    // stays open.
    std::int32_t state(CTavloDoc& doc, std::int32_t node, const std::string& stem,
                       std::int32_t leaf) {
        return doc.infoBase().addInfoitem(&doc, node, text(doc, stem), leaf, kSinceAlways, kForEver,
                                          clockMoment(clock));
    }
    // The same for a new object of `entity` and a text datum (texts added in the
    // order entity, stem, datum).
    std::int32_t fact(CTavloDoc& doc, const std::string& entity, const std::string& stem,
                      const std::string& datum) {
        const std::int32_t node = object(doc, entity);
        text(doc, stem);
        return state(doc, node, stem, text(doc, datum));
    }
    std::string endGroup(CTavloDoc& doc) {
        return refusalText(doc.infoBase().endChangeGroup(port, format, &doc));
    }
    std::string rows(CTavloDoc& doc) { return dumpRows(*doc.infoBase().database()); }

    std::int32_t now() const { return clockMoment(clock); }

    TempDir dir;
    std::filesystem::path file = dir / "base.tvl";
    std::filesystem::path control = dir / "~ase.tvc";
    TestUserPort port;
    ManualClock clock{kStart};
    MomentFormat format;
    SpecialWords words;
};

} // namespace tavlo::test
