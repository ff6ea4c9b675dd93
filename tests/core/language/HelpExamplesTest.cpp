#include "core/document/DocumentTestSupport.h"
#include "language/PhraseOutcome.h"
#include "model/InfoitemCell.h"
#include "storage/CellReaders.h"
#include "support/RefusalText.h"

#include <cstring>
#include <regex>

namespace tavlo::test {
namespace {

// A phrase example of the user guide: the phrase, whether the page says it gives an
// error, and the result the page promises (empty: not stated).
struct HelpExample {
    std::string page;
    std::string phrase;
    bool error = false;
    std::string result;
};

std::string unescapeHtml(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), plain);
        }
    }
    return text;
}

// The examples marked <code class="phrase"> (or "phrase error") in the pages, in
// page order.
std::vector<HelpExample> examplesOf(const std::vector<std::string>& pages) {
    static const std::regex marked(
        R"re(<code class="phrase( error)?"(?: data-result="([^"]*)")?>([^<]*)</code>)re");
    std::vector<HelpExample> examples;
    for (const std::string& page : pages) {
        const std::string html = readFile(std::filesystem::path(TAVLO_HELP_DIR) / page);
        for (auto it = std::sregex_iterator(html.begin(), html.end(), marked);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& match = *it;
            examples.push_back(
                {page, unescapeHtml(match[3]), match[1].matched, unescapeHtml(match[2])});
        }
    }
    return examples;
}

class HelpExamplesTest : public DocumentTest {
protected:
    // The lines a phrase gives as the view words them, lines joined by " / " and
    // the cells of a line by " | "; or "error: MESSAGE".
    std::string tell(CTavloDoc& doc, const std::string& phrase) {
        clock.advance(1);
        const PhraseOutcome outcome = doc.tellMe(phrase, present, false);
        if (outcome.hasError() || outcome.notUnderstood) {
            return "error: " + refusalText(outcome.error);
        }
        std::string out;
        for (const auto& line : outcome.lines) {
            std::string text;
            for (const ShownInfoitem& shown : line) {
                InfoitemCell cell;
                cell.infoitem = shown.id;
                cell.order = shown.order;
                fillCell(cell, doc.infoBase());
                text += (text.empty() ? "" : " | ") + cellText(cell, words, format, present);
            }
            out += (out.empty() ? "" : " / ") + text;
        }
        return out;
    }

    Moment present = parseMoment("2023/11/14", MomentFormat{});
};

// The tutorial builds a base and the language page goes on from it: every example
// runs in order on one new base and does what its page says.
TEST_F(HelpExamplesTest, EveryPhraseOfTheGuideWorksAsItsPageSays) {
    const std::vector<HelpExample> examples = examplesOf({"tutorial.html", "phrases.html"});
    ASSERT_GE(examples.size(), 20u);
    auto doc = newDocument();
    for (const HelpExample& example : examples) {
        SCOPED_TRACE(example.page + ": " + example.phrase);
        const std::string result = tell(*doc, example.phrase);
        EXPECT_EQ(result.rfind("error: ", 0) == 0, example.error) << result;
        if (!example.result.empty()) {
            EXPECT_EQ(result, example.result);
        }
    }
}

} // namespace
} // namespace tavlo::test
