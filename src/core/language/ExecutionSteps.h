#pragma once

// The pieces the execution of a phrase is made of, shared by the binding of words
// (ConceptBinding.cpp), the combination of results (ResultCombination.cpp) and the
// run itself (PhraseExecutor.cpp). Not part of the language's interface.

#include "language/PhraseExecutor.h"
#include "model/NumberInterval.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::execution {

// The words of one side or of the attribute of a simple sentence, and what they
// denote once bound. Concept numbers: texts positive, links negated.
struct Part {
    int first = 0; // token positions of the part's first and last word (0: no part)
    int last = 0;
    int numberWord = 0; // a link part (an object or a quantity) has one
    int newWord = 0;
    int word = 0;    // the plain word
    int anyWord = 0; // the any-data word
    int aliasWord = 0;
    int alias = 0; // 1-based index into the alias table, 0 without one
    NumberInterval number;

    // The texts the word may denote (for a link part: the entities or units).
    std::vector<std::int32_t> texts;
    // The part's concepts, sorted; for a link part only once `listed`.
    std::vector<std::int32_t> concepts;
    bool listed = false;

    bool present() const { return first != 0; }
    bool isLink() const { return numberWord != 0; }
    bool isAny() const { return anyWord != 0; }
};

// One simple sentence ready to run.
struct Simple {
    const SimpleSentence* source = nullptr;
    int sentence = 0;     // 0-based index of the phrase sentence it belongs to
    bool orderA = true;   // the attribute introduced by the whose word
    bool request = false; // a new mark: states an infoitem instead of asking
    Part object;
    Part attribute;
    Part data;
};

// An infoitem found or requested by a simple sentence.
struct Item {
    std::int32_t id = 0;   // 0 for a request
    std::int32_t node = 0; // link id; 0 when a request's object side is open
    std::int32_t stem = 0; // 0 when a request's attribute is open
    std::int32_t leaf = 0; // 0 when a request's datum side is open
    std::int32_t initialMoment = 0;
    std::int32_t finalMoment = 0;
    int order = 1; // 1: the object is the first side; 0: the datum is
    int objectAlias = 0;
    int attributeAlias = 0;
    int dataAlias = 0;
    const Simple* simple = nullptr; // for the errors of an open request

    std::int32_t objectConcept() const { return node == 0 ? 0 : -node; }
    std::int32_t dataConcept() const { return leaf; }
};

// One result of a sentence: one infoitem, or several paired by an and.
struct Entry {
    std::vector<Item> items;
};
using ResultList = std::vector<Entry>;

// Which side two operands meet on.
enum class JoinSide { Object, Data, None };

// What the word binding keeps for the whole run.
struct Binder {
    PhraseAnalysis& analysis;
    const ExecutionContext& context;
    std::map<std::string, int> listOfWord;     // word -> 1-based candidate list
    std::map<int, std::int32_t> linkOfNewWord; // new mark position -> new link
    std::map<int, std::int32_t> textOfNewWord; // new mark position -> its text

    // Binds the words of one simple sentence; false with an error in the analysis.
    bool bind(Simple& simple);
    // Lists the links of a link part that is not listed yet: every link of its
    // entities whose number fits. `strict` reports a part that matches no link.
    bool listLinks(Part& part, bool strict);
    // The single concept of a part where only one may stand; 0 when it has none.
    // Several: the one whose title is the word itself, else an error (nothing).
    std::optional<std::int32_t> single(Part& part);
};

// Combines the results of the operands of one operator.
ResultList combine(TokenKind op, JoinSide side, ResultList left, ResultList right);

// The concept of an entry on a side; 0 when that side is open.
std::int32_t conceptOn(const Entry& entry, JoinSide side);

// The range of characters from token `first` to token `last`.
CharRange tokenRange(const PhraseAnalysis& analysis, int first, int last);

} // namespace tavlo::execution
