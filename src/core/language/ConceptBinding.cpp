// Binding the plain words of a phrase to the concepts of the information base.

#include "language/Analyser.h"
#include "language/ExecutionSteps.h"
#include "model/Keywords.h"
#include "model/TextFold.h"
#include "model/TextPattern.h"
#include "resources/Messages.h"
#include "storage/CIbStore.h"

#include <algorithm>

namespace tavlo::execution {

namespace {

// A pattern without content (only a wildcard, say) leaves the choice to the
// store: whatever it finds, even nothing, is what the word denotes.
bool hasContent(const TextPattern& pattern) {
    return !pattern.lowBound.empty() || !pattern.highBound.empty() ||
           std::any_of(pattern.pieces.begin(), pattern.pieces.end(),
                       [](const std::string& piece) { return !piece.empty(); });
}

void sortUnique(std::vector<std::int32_t>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

} // namespace

CharRange tokenRange(const PhraseAnalysis& analysis, int first, int last) {
    return {analysis.range(first).first, analysis.range(last).last};
}

namespace {

class PartBinder {
public:
    PartBinder(Binder& binder) : b_(binder), analysis_(binder.analysis), ctx_(binder.context) {}

    bool fail(MessageId id, int first, int last, const std::string& word = {}) {
        return failWith(analysis_, message(id, {word}), tokenRange(analysis_, first, last));
    }
    const std::string& word(int position) const { return analysis_.words[position - 1]; }

    // The texts whose title matches the word (with or without case and vowel
    // marks, as the user asked), read as a text pattern. Every occurrence of the
    // same word shares one list. Returns the 1-based list number.
    int lookUp(int position) {
        auto [it, added] = b_.listOfWord.emplace(word(position), 0);
        if (added) {
            std::vector<std::int32_t> ids;
            ctx_.store.searchTexts(word(position), ctx_.matchCase, ctx_.words, ids);
            sortUnique(ids);
            analysis_.candidateLists.push_back(std::move(ids));
            it->second = static_cast<int>(analysis_.candidateLists.size());
        }
        analysis_.tokens[position - 1].candidates = it->second;
        return it->second;
    }
    std::vector<std::int32_t>& list(int number) { return analysis_.candidateLists[number - 1]; }

    // A word that is not a pattern names its text literally (found or added); a
    // pattern cannot be created and must match exactly one text.
    std::optional<std::int32_t> newText(int position, MessageId whenUnmatched) {
        if (auto it = b_.textOfNewWord.find(position); it != b_.textOfNewWord.end()) {
            return it->second;
        }
        std::int32_t id = 0;
        if (!TextPattern::parse(word(position), ctx_.words).isPattern()) {
            id = ctx_.store.findOrAddText(word(position), ctx_.words);
            addToList(position, id);
        } else {
            const std::vector<std::int32_t>& found = list(lookUp(position));
            if (found.size() != 1) {
                fail(found.empty() ? whenUnmatched : MessageId::SeveralWordsMatch, position,
                     position, word(position));
                return std::nullopt;
            }
            id = found.front();
        }
        b_.textOfNewWord[position] = id;
        return id;
    }

    // A text just added joins the list of its word, so that later occurrences of
    // the word find it.
    void addToList(int position, std::int32_t id) {
        std::vector<std::int32_t>& ids = list(lookUp(position));
        if (!std::binary_search(ids.begin(), ids.end(), id)) {
            ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
        }
    }

    // The texts the part's word matches. `create`: an unknown literal word is added
    // (the datum of a new infoitem); a pattern cannot be, so one that matches nothing
    // is told as such. `leaveOpen`: a word that matches nothing leaves the part
    // without a concept instead of failing (a new infoitem reports its unknown parts
    // when it is stated).
    bool findTexts(Part& part, bool create, bool leaveOpen) {
        part.texts = list(lookUp(part.word));
        if (!part.texts.empty()) {
            return true;
        }
        const TextPattern pattern = TextPattern::parse(word(part.word), ctx_.words);
        if (create && !pattern.isPattern()) {
            const std::int32_t id = ctx_.store.findOrAddText(word(part.word), ctx_.words);
            addToList(part.word, id);
            part.texts = {id};
        } else if (hasContent(pattern) && (!leaveOpen || create)) {
            return fail(MessageId::NoWordMatches, part.word, part.word, word(part.word));
        }
        return true;
    }

    // A side whose words are pinned is the pinned concept, found by nothing else.
    bool bindPinned(Part& part) {
        const std::optional<PinnedWords>& pin = ctx_.pinned;
        if (!pin || part.first != pin->first || part.word != pin->last) {
            return false;
        }
        part.texts = {pin->number};
        if (pin->number < 0) {
            const std::optional<LinkValue> link = ctx_.store.readLink(-pin->number);
            part.texts = {link ? link->entity : 0};
        }
        part.concepts = {pin->number};
        part.listed = true;
        return true;
    }

    // The attribute, or a datum that is a text.
    bool bindText(Part& part, bool create, bool leaveOpen) {
        if (bindPinned(part)) {
            return true;
        }
        if (part.newWord != 0) {
            const std::optional<std::int32_t> id = newText(part.word, MessageId::NoWordMatches);
            if (!id) {
                return false;
            }
            part.texts = {*id};
        } else if (!findTexts(part, create, leaveOpen)) {
            return false;
        }
        part.concepts = part.texts;
        part.listed = true;
        return true;
    }

    // An object or a quantity. A new one is made here, once per new mark however
    // many simple sentences share it. The quantity datum of a new infoitem is a
    // value: it is found or added without a new mark, and so is its unit.
    bool bindLink(Part& part, bool quantityValue, bool leaveOpen) {
        if (bindPinned(part)) {
            return true;
        }
        if (part.newWord != 0) {
            return bindNewLink(part);
        }
        const bool value = quantityValue && part.number.isSingle();
        if (!findTexts(part, value, leaveOpen)) {
            return false;
        }
        if (value && !part.texts.empty()) {
            part.concepts = part.texts;
            const std::optional<std::int32_t> unit = b_.single(part);
            if (!unit) {
                return false;
            }
            part.concepts = {-ctx_.store.findOrAddLink(part.number.low(), *unit)};
            part.listed = true;
        }
        return true;
    }

    bool bindNewLink(Part& part) {
        std::int32_t link = 0;
        if (auto it = b_.linkOfNewWord.find(part.newWord); it != b_.linkOfNewWord.end()) {
            link = it->second;
        } else {
            if (!part.number.isSingleOrUnknown()) {
                // A range of numbers is no quantity that could be made.
                return fail(MessageId::UnknownQuantityInNewInfoitem, part.first, part.last);
            }
            const std::optional<std::int32_t> entity =
                newText(part.word, MessageId::UnknownEntityForNewObject);
            if (!entity) {
                return false;
            }
            const double number =
                part.number.isUnknown() ? NumberInterval::kInfinity : part.number.low();
            link = ctx_.store.findOrAddLink(number, *entity);
            b_.linkOfNewWord[part.newWord] = link;
        }
        part.texts = {b_.textOfNewWord[part.word]};
        part.concepts = {-link};
        part.listed = true;
        return true;
    }

private:
    Binder& b_;
    PhraseAnalysis& analysis_;
    const ExecutionContext& ctx_;
};

} // namespace

bool Binder::bind(Simple& simple) {
    PartBinder parts(*this);
    if (simple.data.isAny() && simple.request) {
        return parts.fail(MessageId::NewInformationWithUnknownData, simple.data.anyWord,
                          simple.data.anyWord);
    }
    const bool open = simple.request;
    if (!parts.bindLink(simple.object, false, open) ||
        !parts.bindText(simple.attribute, false, open)) {
        return false;
    }
    if (simple.data.isAny()) {
        return true;
    }
    return simple.data.isLink() ? parts.bindLink(simple.data, simple.request, open)
                                : parts.bindText(simple.data, simple.request, open);
}

bool Binder::listLinks(Part& part, bool strict) {
    std::vector<std::int32_t> found;
    if (!part.texts.empty()) {
        context.store.searchQuantities(part.number, part.texts, found);
    }
    sortUnique(found);
    part.concepts = std::move(found);
    part.listed = true;
    if (part.concepts.empty() && strict) {
        const MessageId id =
            part.number.isUnknown() ? MessageId::NoObjectLikeThis : MessageId::NoQuantityLikeThis;
        return failWith(analysis, message(id), tokenRange(analysis, part.first, part.last));
    }
    return true;
}

// Where one concept must stand, the word's own title (byte for byte, without its
// delimiters) wins over titles that match it only without case or vowel marks.
std::optional<std::int32_t> Binder::single(Part& part) {
    if (part.concepts.size() <= 1) {
        return part.concepts.empty() ? 0 : part.concepts.front();
    }
    if (!part.isLink() || part.concepts.front() > 0) {
        const std::string own = removeDelimiters(analysis.words[part.word - 1], context.words);
        std::int32_t exact = 0;
        int count = 0;
        for (std::int32_t id : part.concepts) {
            if (id > 0 && context.store.readText(id) == own) {
                exact = id;
                ++count;
            }
        }
        if (count == 1) {
            return exact;
        }
    }
    const std::string& word = analysis.words[part.word - 1];
    failWith(analysis, message(MessageId::SeveralWordsMatch, {word}),
             tokenRange(analysis, part.first, part.last));
    return std::nullopt;
}

} // namespace tavlo::execution
