/*
 * Builds random bases with the ExchangeTest helpers, exports each one, imports the file into an
 * emptied base and exports again. The two files must be equal byte for byte, and the infoitem
 * counts must match. A second test exports a header whose title holds the connector. After
 * reimport, that column must still hold references. buildRandomBase must follow resetBase and ends
 * with commit, so exportBytes sees every state.
 */
#include "core/exchange/ExchangeTestSupport.h"

#include <random>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

// A random base exported, imported into an empty base and exported again gives the
// same file. The base is one an export can describe exactly: every object is
// informed (so numbers agree), each entity has attributes of its own, a quantity
// attribute keeps to one unit, and validity bounds fall on whole days.
class RoundTripTest : public ExchangeTest {
protected:
    // Chooses what stateRandom makes as a value: a text title, a quantity in the attribute's unit,
    // or a reference to an object of the entity given by target.
    enum class Kind { Title, Quantity, Reference };
    struct Attribute {
        std::string title;
        Kind kind;
        std::string unit; // quantities; empty for none
        int target = 0;   // references: the entity index
    };

    // Every entity and attribute title is made with text before any object exists. Then the name
    // attribute, index 0, is stated once for every object so that each object is informed. Finally
    // 300 random states are added on top.
    void buildRandomBase(unsigned seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        const std::vector<std::string> entities{"Person", "City", "Company", "Book"};
        const std::vector<std::string> pieces{
            "alpha",   "beta gamma", "{draft}",     "a##b",  "Málaga", "fr",  "42",
            "a house", "x",          "señor Núñez", "to do", "3<x<7",  "~id", "tab\\t"};
        std::vector<std::int32_t> entityIds;
        for (const std::string& e : entities) {
            entityIds.push_back(text(e));
        }
        std::vector<std::vector<Attribute>> attributes(entities.size());
        for (std::size_t e = 0; e < entities.size(); ++e) {
            const std::string prefix = entities[e] + " ";
            // Even indices, Person and Book, measure size in kg and the others have no unit, so
            // each quantity attribute keeps one unit. link targets an entity drawn from the seed,
            // while other always targets its own entity.
            attributes[e] = {
                {prefix + "name", Kind::Title, {}, 0},
                {prefix + "note", Kind::Title, {}, 0},
                {prefix + "size", Kind::Quantity, e % 2 == 0 ? "kg" : "", 0},
                {prefix + "link", Kind::Reference, {}, static_cast<int>(pick(entities.size()))},
                {prefix + "other", Kind::Reference, {}, static_cast<int>(e)},
            };
            for (const Attribute& a : attributes[e]) {
                text(a.title);
            }
        }
        std::vector<std::vector<std::int32_t>> objects(entities.size());
        for (std::size_t e = 0; e < entities.size(); ++e) {
            // Each entity gets between 8 and 19 objects.
            const std::size_t count = 8 + pick(12);
            for (std::size_t o = 0; o < count; ++o) {
                objects[e].push_back(object(entities[e]));
            }
        }
        const auto randomTitle = [&] {
            std::string t = pieces[pick(pieces.size())];
            for (std::size_t i = pick(3); i > 0; --i) {
                t += " " + pieces[pick(pieces.size())];
            }
            return t;
        };
        const auto randomDay = [&] {
            return day(2000 + static_cast<int>(pick(30)), 1 + static_cast<int>(pick(12)),
                       1 + static_cast<int>(pick(28)));
        };
        const auto stateRandom = [&](std::int32_t node, const Attribute& a) {
            std::int32_t leaf = 0;
            switch (a.kind) {
            case Kind::Title:
                leaf = text(randomTitle());
                break;
            case Kind::Quantity:
                leaf =
                    quantity(static_cast<double>(static_cast<int>(pick(2000)) - 1000) / 4, a.unit);
                break;
            case Kind::Reference: {
                const auto& targets = objects[static_cast<std::size_t>(a.target)];
                // A reference leaf is the negated object id, the same form ExportTest uses when it
                // states -madrid.
                leaf = -targets[pick(targets.size())];
                break;
            }
            }
            std::int32_t from = kSinceAlways;
            std::int32_t to = kForEver;
            // The four cases are equally likely: 0 keeps unbounded validity, 1 bounds only the
            // start, 2 only the end, and 3 both.
            switch (pick(4)) {
            case 1:
                from = randomDay();
                break;
            case 2:
                to = randomDay();
                break;
            case 3:
                from = randomDay();
                to = randomDay();
                // Reversed days are swapped so that from comes before to. If the two days are
                // equal, the end becomes kForEver, so from X to X turns into from X with no end.
                if (from >= to) {
                    std::swap(from, to);
                    to = from == to ? kForEver : to;
                }
                break;
            }
            state(node, a.title, leaf, from, to);
        };
        for (std::size_t e = 0; e < entities.size(); ++e) {
            for (const std::int32_t node : objects[e]) {
                stateRandom(node, attributes[e][0]);
            }
        }
        // These 300 states go to random objects and to any of the five attributes. Together with
        // the names, they make ASSERT_GT(rows, 300) hold.
        for (int i = 0; i < 300; ++i) {
            const std::size_t e = pick(entities.size());
            stateRandom(objects[e][pick(objects[e].size())], attributes[e][pick(5)]);
        }
        commit();
    }
};

TEST_F(RoundTripTest, ExportImportExportGivesTheSameFile) {
    struct Variant {
        std::string separator;
        std::string delimiter;
        bool fill;
    };
    for (const unsigned seed : {1u, 2u, 3u}) {
        // Each of the three seeds runs with two variants: tab with a double quote and fill, and
        // pipe with a single quote and no fill.
        for (const Variant& v : {Variant{"\t", "\"", true}, Variant{"|", "'", false}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " separator " + v.separator);
            resetBase();
            buildRandomBase(seed);
            settings.columnSeparator = v.separator;
            settings.textDelimiter = v.delimiter;
            settings.fill = v.fill;
            const std::string first = exportBytes();
            // The count of infoitems in the built base; the reimport must create exactly as many.
            const std::int32_t rows = store.lastInfoitemId();
            ASSERT_GT(rows, 300);

            resetBase();
            // The import goes into a freshly reset base, so ids start again. The second export can
            // only match if the import numbers objects in the same order.
            const ImportResult result = importBytes(first);
            ASSERT_EQ(result.status, ExchangeStatus::Succeeded) << lastMessage();
            EXPECT_FALSE(result.truncated);
            EXPECT_EQ(store.lastInfoitemId(), rows);
            EXPECT_EQ(exportBytes(), first);
        }
    }
}

// The exporter writes every header between delimiters, so a header that names an
// attribute and, after the connector, the entity of its values comes back delimited:
// imported again, its column still holds references to that entity's rows.
TEST_F(RoundTripTest, ADelimitedHeaderWithTheConnectorHeadsReferences) {
    settings.columnSeparator = "\t";
    settings.textDelimiter = "\"";
    const std::int32_t ann = object("Person");
    state(object("City"), "name", text("Oslo"));
    state(object("City"), "name", text("Rome"));
    // The title itself holds "##City", and the value is the plain quantity 2. After reimport,
    // facts shows it as the reference "2##City" under the title "lives in".
    state(ann, "lives in##City", quantity(2, ""));
    commit();
    const std::string exported = exportBytes();
    // This confirms the precondition of the test: the header was written between delimiters.
    ASSERT_NE(exported.find("\"lives in##City\""), std::string::npos) << exported;

    resetBase();
    const ImportResult result = importBytes(exported);
    ASSERT_EQ(result.status, ExchangeStatus::Succeeded) << lastMessage();
    EXPECT_EQ(facts(), "Person\n~id;lives in\n1;2##City\n\n\nCity\n~id;name\n1;Oslo\n2;Rome\n\n\n");
}

} // namespace
} // namespace tavlo::test
