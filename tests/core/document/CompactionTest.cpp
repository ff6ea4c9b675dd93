#include "document/Compaction.h"

#include "core/document/DocumentTestSupport.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

// A saved base with some history:
//   kStart         person 1 name Ann (row 1), person 2 name Bob (row 2)
//   kStart + 1000  row 1 ended
//   kStart + 2000  person 3 name Cid (row 3)
class CompactionTest : public DocumentTest {
protected:
    static constexpr std::int32_t t0 = kStart;

    void SetUp() override {
        auto doc = newDocument();
        r1 = fact(*doc, "person", "name", "Ann");
        r2 = fact(*doc, "person", "name", "Bob");
        ASSERT_EQ(endGroup(*doc), "");
        clock.set(t0 + 1000);
        doc->infoBase().endInfoitem(doc.get(), r1, now());
        ASSERT_EQ(endGroup(*doc), "");
        clock.set(t0 + 2000);
        r3 = fact(*doc, "person", "name", "Cid");
        ASSERT_EQ(endGroup(*doc), "");
        clock.set(t0 + 3000);
        ASSERT_TRUE(doc->save());
        doc->close();
        port = TestUserPort();
        clock.set(t0 + 5000);
    }

    bool compact(HistoryToKeep keep, std::int32_t since = 0, const FileReplacer& replace = {},
                 const PasswordRequest& password = noPasswordAsked()) {
        return compactInformationBase(CompactionRequest{file, keep, since}, port, clock, format,
                                      words, password, replace);
    }

    std::string base() {
        const auto db = storage::Database::open(file, storage::kTavloApplicationId);
        return dumpBase(*db);
    }

    static std::string row(std::int32_t id, std::int32_t node, std::int32_t leaf,
                           std::int32_t system, std::int32_t destruction) {
        return std::to_string(id) + " " + std::to_string(node) + " 2 " + std::to_string(leaf) +
               " [0,2147483647] " + std::to_string(system) + " " + std::to_string(destruction) +
               "\n";
    }

    fs::path work() const { return file.string() + "_bis"; }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : port.messages()) {
            out.push_back(m.text);
        }
        return out;
    }

    std::int32_t r1 = 0, r2 = 0, r3 = 0;
};

const std::string kAllTexts = "T1=person\nT2=name\nT3=Ann\nT4=Bob\nT5=Cid\n";
const std::string kAllLinks = "L1=inf/1\nL2=inf/1\nL3=inf/1\n";
// Ann and person 1 were used by row 1 alone; person 1 goes although persons 2 and 3,
// with higher ids, stay.
const std::string kTextsWithoutAnn = "T1=person\nT2=name\nT4=Bob\nT5=Cid\n";
const std::string kLinksWithoutFirst = "L2=inf/1\nL3=inf/1\n";

TEST_F(CompactionTest, ForgetsTheHistoryAskedFor) {
    const std::int32_t now = t0 + 5000;
    const struct {
        const char* name;
        HistoryToKeep keep;
        std::int32_t since;
        std::string expected;
    } cases[] = {
        {"preserve all", HistoryToKeep::All, 0,
         row(1, 1, 3, t0, t0 + 1000) + row(2, 2, 4, t0, -1) + row(3, 3, 5, t0 + 2000, -1) +
             kAllTexts + kAllLinks},
        {"preserve nothing", HistoryToKeep::Nothing, 0,
         row(2, 2, 4, now, -1) + row(3, 3, 5, now, -1) + kTextsWithoutAnn + kLinksWithoutFirst},
        {"preserve since before the destruction", HistoryToKeep::Since, t0 + 500,
         row(1, 1, 3, t0 + 500, t0 + 1000) + row(2, 2, 4, t0 + 500, -1) +
             row(3, 3, 5, t0 + 2000, -1) + kAllTexts + kAllLinks},
        {"preserve since after the destruction", HistoryToKeep::Since, t0 + 1500,
         row(2, 2, 4, t0 + 1500, -1) + row(3, 3, 5, t0 + 2000, -1) + kTextsWithoutAnn +
             kLinksWithoutFirst},
        {"preserve since after every change", HistoryToKeep::Since, t0 + 4000,
         row(2, 2, 4, t0 + 4000, -1) + row(3, 3, 5, t0 + 4000, -1) + kTextsWithoutAnn +
             kLinksWithoutFirst},
        {"preserve since now", HistoryToKeep::Since, now,
         row(2, 2, 4, now, -1) + row(3, 3, 5, now, -1) + kTextsWithoutAnn + kLinksWithoutFirst},
    };
    const std::string original = readFile(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, original);
        port = TestUserPort();
        EXPECT_TRUE(compact(c.keep, c.since));
        EXPECT_EQ(base(), c.expected);
        EXPECT_EQ(messages(), std::vector<std::string>{message(MessageId::CompactingSuccessful)});
        EXPECT_EQ(port.messages().back().icon, Icon::Information);
        const bool purged = c.keep != HistoryToKeep::All;
        EXPECT_EQ(port.progressCaptions(),
                  purged ? std::vector<std::string>{message(MessageId::CompactingProgress)}
                         : std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(work()));
        EXPECT_FALSE(fs::exists(control));
        // The base still opens, with its control database.
        auto doc = openDocument();
        EXPECT_TRUE(doc->isOpen());
    }
}

TEST_F(CompactionTest, AfterPreserveNothingOneUndoTakesEverythingAway) {
    ASSERT_TRUE(compact(HistoryToKeep::Nothing));
    clock.advance(10);
    auto doc = openDocument();
    ASSERT_TRUE(doc->canUndo());
    doc->undo(nullptr);
    EXPECT_EQ(dumpBase(*doc->infoBase().database()), "");
    EXPECT_FALSE(doc->canUndo());
}

// Forgetting up to a moment still to come would stamp the base in the future.
TEST_F(CompactionTest, AMomentStillToComeIsRefusedBeforeTheFileIsTouched) {
    const std::int32_t now = t0 + 5000;
    const std::string original = readFile(file);
    EXPECT_FALSE(compact(HistoryToKeep::Since, now + 1));
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(ui_text::kCompactionMomentToCome)});
    EXPECT_EQ(port.messages().back().icon, Icon::Exclamation);
    EXPECT_EQ(readFile(file), original);

    EXPECT_EQ(checkCompactionRequest({file, HistoryToKeep::Since, now + 1}, clock)->text,
              ui_text::kCompactionMomentToCome);
    EXPECT_FALSE(checkCompactionRequest({file, HistoryToKeep::Since, now}, clock));
    EXPECT_FALSE(checkCompactionRequest({file, HistoryToKeep::Nothing, now + 1}, clock));
}

TEST_F(CompactionTest, ARefusedProbeLeavesTheFileUntouched) {
    const struct {
        const char* name;
        std::int32_t clock;
        MessageId said;
    } cases[] = {
        {"clock behind the last change", t0 + 1999, MessageId::ClockBeforeLastChange},
        {"clock at the last save", t0 + 2000, MessageId::ClockBeforeLastSave},
    };
    const std::string original = readFile(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port = TestUserPort();
        clock.set(c.clock);
        EXPECT_FALSE(compact(HistoryToKeep::Nothing));
        ASSERT_EQ(port.messages().size(), 1u);
        EXPECT_EQ(port.messages()[0].text,
                  message(c.said, {formatMoment(t0 + 2000, kPrecisionSecond, format)}));
        EXPECT_EQ(port.messages()[0].icon, Icon::Error);
        EXPECT_EQ(readFile(file), original);
        EXPECT_FALSE(fs::exists(work()));
    }
}

TEST_F(CompactionTest, AFailedReplacementLeavesAWholeBaseUnderItsName) {
    const auto failingRename = [](const fs::path& from, const fs::path& to) {
        throw fs::filesystem_error("rename failed", from, to,
                                   std::make_error_code(std::errc::io_error));
    };
    // Nothing forgotten: the file is exactly as it was.
    const std::string original = readFile(file);
    EXPECT_FALSE(compact(HistoryToKeep::All, 0, failingRename));
    EXPECT_EQ(readFile(file), original);
    EXPECT_FALSE(fs::exists(work()));
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_EQ(port.messages()[0].icon, Icon::Error);
    EXPECT_NE(port.messages()[0].text.find("rename failed"), std::string::npos);

    // History forgotten: the base holds the rows of the compacted one.
    EXPECT_FALSE(compact(HistoryToKeep::Nothing, 0, failingRename));
    EXPECT_EQ(base(), row(2, 2, 4, t0 + 5000, -1) + row(3, 3, 5, t0 + 5000, -1) + kTextsWithoutAnn +
                          kLinksWithoutFirst);
    EXPECT_FALSE(fs::exists(work()));
}

TEST_F(CompactionTest, TheWorkFileName) {
    // A copy left behind by an interrupted run is replaced.
    writeFile(work(), "leftover");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    EXPECT_TRUE(compact(HistoryToKeep::All));
    EXPECT_FALSE(fs::exists(work()));
    EXPECT_EQ(fileMode(file), 0640u);

    // Something that is not a file there stops the compaction before it starts.
    fs::create_directory(work());
    writeFile(work() / "keep", "mine");
    const std::string original = readFile(file);
    port = TestUserPort();
    clock.advance(10);
    EXPECT_FALSE(compact(HistoryToKeep::All));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(readFile(work() / "keep"), "mine");
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_EQ(port.messages()[0].icon, Icon::Error);
}

TEST_F(CompactionTest, AProtectedBaseNeedsItsPassword) {
    {
        auto doc = openDocument();
        doc->changePassword("", "pw", "pw");
    }
    const std::string original = readFile(file);
    port = TestUserPort();
    EXPECT_FALSE(compact(HistoryToKeep::Nothing, 0, {}, typedPassword("PW")));
    EXPECT_EQ(messages(), std::vector<std::string>{message(MessageId::InvalidPassword)});
    EXPECT_EQ(readFile(file), original);

    port = TestUserPort();
    EXPECT_TRUE(compact(HistoryToKeep::Nothing, 0, {}, typedPassword("pw")));
    auto doc = openDocument(typedPassword("pw"));
    EXPECT_TRUE(doc->isOpen());
}

TEST(CompactionMomentTest, TheTypedMomentMustBeARealDateTime) {
    ScopedTimeZone zone("Europe/Madrid");
    const MomentFormat format;
    const std::optional<Moment> day = readCompactionMoment("2023/11/14", format);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->start, 1699916400); // local midnight
    EXPECT_FALSE(readCompactionMoment("2023/02/30", format));
    EXPECT_FALSE(readCompactionMoment("not a moment", format));
    EXPECT_FALSE(readCompactionMoment("", format));
}

} // namespace
} // namespace tavlo::test
