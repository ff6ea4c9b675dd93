// The in-place editor's rules: what it shows when it opens, and how its text
// becomes a change of the base.

#include "views/CellEditing.h"

#include "document/CTavloDoc.h"
#include "document/History.h"
#include "language/Analyser.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "model/PlainWord.h"
#include "model/TextFold.h"
#include "model/TextPattern.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/ViewModel.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tavlo {

namespace {

bool isSide(PartCode part) {
    return part == kFirstSide || part == kSecondSide;
}

std::string wordsFollowedByBlanks(std::initializer_list<std::string_view> words) {
    std::string text;
    for (const std::string_view word : words) {
        text += word;
        text += ' ';
    }
    return text;
}

// A title as the user would type it to get the same title back.
std::string typedTitle(const std::string& text, const PartWording& wording) {
    const bool readsAsItself = isPlainWord(text, wording.words, wording.format) &&
                               text.find(' ') == std::string::npos &&
                               !splitLeadingNumber(text, wording.words);
    if (readsAsItself) {
        return text;
    }
    const std::string& delimiter = wording.words[SpecialWord::Delimiter];
    return delimiter + text + delimiter;
}

// A side typed back: a text alone, or a link's number and its entity or unit.
std::string typedSide(const NumberInterval& number, const std::string& text,
                      const PartWording& wording) {
    if (!number.hasValue()) {
        return typedTitle(text, wording);
    }
    const std::string written = number.format(wording.words);
    return text.empty() ? written : written + ' ' + typedTitle(text, wording);
}

} // namespace

CellKind cellKindOf(const InfoitemCell& cell, PartCode part) {
    switch (part) {
    case kAttributePart:
        return CellKind::Attribute;
    case kFromPart:
        return CellKind::InitialMoment;
    case kToPart:
        return CellKind::FinalMoment;
    default:
        return showsNode(cell, part) ? CellKind::Object : CellKind::Data;
    }
}

EditPlace editPlaceOnPart(EditingMode mode, const InfoitemCell& cell, PartCode part,
                          bool outsideSpoken, const PartWording& wording,
                          const std::string& continuation) {
    EditPlace place;
    place.mode = mode;
    place.cell = cell;
    place.part = part;
    place.kind = cellKindOf(cell, part);
    place.outsideSpoken = outsideSpoken;
    std::string text;
    if (part == kAttributePart) {
        const bool objectFirst = outsideSpoken || cell.order == 1;
        text = wording.words[objectFirst ? SpecialWord::Whose : SpecialWord::The] + ' ' +
               typedTitle(cell.attributeText, wording);
    } else if (showsNode(cell, part)) {
        text = typedSide(cell.nodeNumber, cell.nodeEntityText, wording);
    } else if (showsLeaf(cell, part)) {
        text = typedSide(cell.leafNumber, cell.leafText, wording);
    } else {
        text = partText(cell, part, wording.words, wording.format, wording.present);
    }
    if (isSide(part)) {
        text += ' ';
        place.side = conceptOfPart(cell, part);
        place.sideText = text;
    }
    if (mode == EditingMode::Append) {
        place.selectionStart = text.size();
        if (place.kind == CellKind::Object) {
            text += continuation;
        }
    }
    place.openingText = text;
    return place;
}

EditPlace appendPlaceOnObject(std::int32_t object, const std::string& objectText,
                              const std::string& continuation) {
    EditPlace place;
    place.mode = EditingMode::Append;
    place.kind = CellKind::Object;
    place.part = kFirstSide;
    place.side = object;
    place.sideText = objectText + ' ';
    place.outsideSpoken = true;
    place.openingText = place.sideText + continuation;
    place.selectionStart = place.sideText.size();
    return place;
}

EditPlace insertPlace(const std::string& proposal) {
    EditPlace place;
    place.mode = EditingMode::Insert;
    place.openingText = proposal;
    return place;
}

std::string insertProposal(const std::string& entity, const std::string& attribute,
                           const PartWording& wording) {
    const SpecialWords& w = wording.words;
    return wordsFollowedByBlanks({w[SpecialWord::Object], w[SpecialWord::New],
                                  typedTitle(entity, wording), w[SpecialWord::Whose],
                                  typedTitle(attribute, wording), w[SpecialWord::Is]});
}

std::string appendContinuation(const std::string& attribute, const PartWording& wording) {
    const SpecialWords& w = wording.words;
    return wordsFollowedByBlanks({w[SpecialWord::Whose], w[SpecialWord::New],
                                  typedTitle(attribute, wording), w[SpecialWord::Is]});
}

std::string objectText(const std::string& entity, const PartWording& wording) {
    return wording.words[SpecialWord::Object] + ' ' + typedTitle(entity, wording);
}

std::string normaliseEditText(std::string_view text, std::string_view delimiter) {
    std::string out;
    bool blank = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!delimiter.empty() && text.substr(i).starts_with(delimiter)) {
            quoted = !quoted;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += text[i];
    }
    if (blank) {
        out += ' ';
    }
    return out;
}

bool isUnchanged(const EditPlace& place, std::string_view text, const PartWording& wording) {
    const std::string& delimiter = wording.words[SpecialWord::Delimiter];
    return normaliseEditText(text, delimiter) == normaliseEditText(place.openingText, delimiter);
}

bool switchesPart(const EditPlace& place) {
    return place.outsideSpoken && place.mode != EditingMode::Insert &&
           place.cell.infoitem != kNoStoredInfoitem &&
           (place.kind == CellKind::Attribute || (place.kind == CellKind::Data && place.part != 0));
}

EditPlace switchedPlace(const EditPlace& place, const PartWording& wording) {
    const InfoitemCell& cell = place.cell;
    const PartCode datum = showsLeaf(cell, kFirstSide) ? kFirstSide : kSecondSide;
    const PartCode other = place.kind == CellKind::Attribute ? datum : kAttributePart;
    return editPlaceOnPart(place.mode, cell, other, true, wording);
}

namespace {

using K = TokenKind;

// The interval an Evolve text starts with: [from, to) with the open ends where a
// bound is not written, as a phrase reads it.
struct EditInterval {
    std::int32_t from = kSinceAlways;
    std::int32_t to = kForEver;
    bool hasFrom = false;
    bool hasTo = false;
};

// One run of an editor's text. Reads the words, checks them, and writes the change
// inside the document's change group; every refusal is posted and returns false.
class EditRun {
public:
    EditRun(const EditPlace& place, std::string_view text, CTavloDoc& document,
            const Moment& present, bool matchCase)
        : place_(place),
          text_(normaliseEditText(text, document.specialWords()[SpecialWord::Delimiter])),
          doc_(document), words_(document.specialWords()), format_(document.momentFormat()),
          port_(document.port()), present_(present), matchCase_(matchCase) {}

    bool run(std::vector<std::vector<ShownInfoitem>>& shown) {
        port_.postStatusMessage("");
        if (text_ == normalised(place_.openingText)) {
            return true;
        }
        analysis_.phrase = text_;
        const Analyser analyser(words_, format_, port_);
        analyser.splitWords(analysis_);
        if (!analyser.classify(analysis_)) {
            return refuse(analysis_.error->text);
        }
        const bool momentCell =
            place_.kind == CellKind::InitialMoment || place_.kind == CellKind::FinalMoment;
        if (analysis_.words.empty() && !(momentCell && place_.mode == EditingMode::Rectify)) {
            return refuse(MessageId::NoWords);
        }
        if (place_.mode == EditingMode::Insert) {
            return runPhrase(std::nullopt, shown);
        }
        const bool oneSentenceCell = place_.kind == CellKind::Object ||
                                     place_.kind == CellKind::Data ||
                                     place_.mode == EditingMode::Append;
        if (oneSentenceCell && analysis_.sentenceCount() > 1) {
            return refuse(MessageId::OnlyOneSentenceAllowed);
        }
        if (place_.mode == EditingMode::Append) {
            return runAppend(shown);
        }
        switch (place_.kind) {
        case CellKind::Object:
        case CellKind::Data:
            return change(&EditRun::readSide);
        case CellKind::Attribute:
            return change(&EditRun::readAttribute);
        case CellKind::InitialMoment:
        case CellKind::FinalMoment:
            return change(&EditRun::readMoment);
        }
        return false;
    }

private:
    const EditPlace& place_;
    const std::string text_;
    CTavloDoc& doc_;
    const SpecialWords& words_;
    const MomentFormat& format_;
    UserPort& port_;
    const Moment& present_;
    const bool matchCase_;
    PhraseAnalysis analysis_;
    int at_ = 1; // the next word to read
    bool refused_ = false;

    bool refuse(std::string_view text) {
        port_.postStatusMessage(text);
        refused_ = true;
        return false;
    }
    bool refuse(MessageId id, std::initializer_list<std::string_view> args = {}) {
        return refuse(message(id, args));
    }

    std::string normalised(std::string_view text) const {
        return normaliseEditText(text, words_[SpecialWord::Delimiter]);
    }
    int count() const { return analysis_.wordCount(); }
    bool atEnd() const { return at_ > count(); }
    K kind() const { return atEnd() ? K::Separator : analysis_.kind(at_); }
    const std::string& word(int position) const { return analysis_.words[position - 1]; }
    const std::string& special(SpecialWord w) const { return words_[w]; }
    bool evolving() const { return place_.mode == EditingMode::Evolve; }

    // ---- Insert and Append: the phrase language itself

    bool runPhrase(const std::optional<PinnedWords>& pinned,
                   std::vector<std::vector<ShownInfoitem>>& shown) {
        const PhraseOutcome outcome = doc_.tellMe(text_, present_, matchCase_, pinned);
        if (outcome.hasError()) {
            return refuse(outcome.error->text);
        }
        shown = outcome.lines;
        return true;
    }

    // The words of the side appended to must begin the text as they were; they then
    // stand for that very concept.
    bool runAppend(std::vector<std::vector<ShownInfoitem>>& shown) {
        const std::string side = normalised(place_.sideText);
        if (text_ + ' ' == side) {
            return true; // nothing appended
        }
        if (!text_.starts_with(side)) {
            return refuse(MessageId::AppendAltersOriginal);
        }
        PhraseAnalysis sideWords;
        sideWords.phrase = side;
        Analyser(words_, format_, port_).splitWords(sideWords);
        return runPhrase(PinnedWords{1, sideWords.wordCount(), place_.side}, shown);
    }

    // ---- reading

    // A moment after a from or to word: a word read as a moment, or one first read
    // as a number that is a moment too (a year).
    std::optional<Moment> momentAt(int position) {
        if (analysis_.kind(position) == K::Moment) {
            return analysis_.token(position).moment;
        }
        const Moment moment = parseMoment(word(position), format_);
        return moment.isValid() ? std::optional<Moment>(moment) : std::nullopt;
    }

    // A from or to word and its moment into the interval; false, refused, when the
    // moment is missing or is none.
    bool readBound(EditInterval& interval) {
        const bool from = kind() == K::From;
        ++at_;
        if (atEnd()) {
            return refuse(MessageId::WordsRequired);
        }
        const std::optional<Moment> moment = momentAt(at_);
        if (!moment) {
            return refuse(MessageId::NotAMoment);
        }
        ++at_;
        if (from) {
            interval.from = moment->start;
            interval.hasFrom = true;
        } else {
            interval.to = moment->end;
            interval.hasTo = true;
        }
        return true;
    }

    // The new interval an Evolve text starts with, checked against the infoitem's.
    std::optional<EditInterval> readEvolveInterval(const InfoitemRow& row) {
        EditInterval interval;
        if (kind() != K::From && kind() != K::To) {
            refuse(MessageId::EvolveWithoutNewInterval);
            return std::nullopt;
        }
        const bool startsWithFrom = kind() == K::From;
        if (!readBound(interval) || (startsWithFrom && kind() == K::To && !readBound(interval))) {
            return std::nullopt;
        }
        if (atEnd()) {
            refuse(MessageId::WordsRequired);
            return std::nullopt;
        }
        if (interval.from >= interval.to) {
            refuse(MessageId::InitialMomentAfterFinal);
            return std::nullopt;
        }
        if (interval.from <= row.initialMoment && row.finalMoment <= interval.to) {
            refuse(MessageId::EvolveIntervalInsideNew);
            return std::nullopt;
        }
        if (interval.from >= row.finalMoment || row.initialMoment >= interval.to) {
            refuse(MessageId::EvolveIntervalsNotOverlapped);
            return std::nullopt;
        }
        return interval;
    }

    // The title a word names. Without case and vowel marks (unless the user asked
    // for them) several titles may match: the word's own wins, else it is refused.
    // `create`: a word that names no title adds it. A title found that is written
    // otherwise than the word is told in the status bar, and the run goes on.
    std::optional<std::int32_t> title(int position, bool create) {
        const std::string& typed = word(position);
        const std::string own = removeDelimiters(typed, words_);
        std::vector<std::int32_t> found;
        doc_.infoBase().searchTexts(typed, matchCase_, words_, found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        const bool pattern = TextPattern::parse(typed, words_).isPattern();
        if (found.empty()) {
            if (create && !pattern) {
                return doc_.infoBase().findOrAddText(typed, words_);
            }
            refuse(MessageId::NoWordMatches, {typed});
            return std::nullopt;
        }
        if (found.size() > 1) {
            const auto exact = std::find_if(found.begin(), found.end(), [&](std::int32_t id) {
                return doc_.infoBase().readText(id) == own;
            });
            if (pattern || exact == found.end()) {
                refuse(MessageId::SeveralWordsMatch, {typed});
                return std::nullopt;
            }
            return *exact;
        }
        const std::string stored = doc_.infoBase().readText(found.front()).value_or(own);
        if (!pattern && stored != own) {
            port_.postStatusMessage(message(MessageId::SameWordIgnoringCase, {own, stored}));
        }
        return found.front();
    }

    // An object or a quantity: a number, an optional new mark and the entity or
    // unit. An object is looked up among the objects of its entity (a new mark asks
    // for a new one); a quantity is a value, found or added with its unit.
    std::optional<std::int32_t> link() {
        const int numberAt = at_;
        const NumberInterval number = analysis_.token(at_).number;
        ++at_;
        const bool isNew = kind() == K::New;
        if (isNew) {
            if (!number.isUnknown()) {
                refuse(MessageId::OnlyObjectsCanBeNew);
                return std::nullopt;
            }
            ++at_;
        }
        if (kind() != K::PlainWord) {
            refuse(MessageId::WordsRequired);
            return std::nullopt;
        }
        const int entityAt = at_++;
        if (!number.isSingleOrUnknown()) {
            refuse(MessageId::QuantityWithUnknownNumber);
            return std::nullopt;
        }
        const bool quantity = !number.isUnknown();
        const std::optional<std::int32_t> entity = title(entityAt, isNew || quantity);
        if (!entity) {
            return std::nullopt;
        }
        CIbStore& store = doc_.infoBase();
        if (isNew) {
            return -store.findOrAddLink(NumberInterval::kInfinity, *entity);
        }
        if (quantity && place_.kind == CellKind::Data) {
            return -store.findOrAddLink(number.low(), *entity);
        }
        std::vector<std::int32_t> links;
        store.searchQuantities(number, {*entity}, links);
        std::sort(links.begin(), links.end());
        links.erase(std::unique(links.begin(), links.end()), links.end());
        if (links.size() != 1) {
            refuse(links.empty() ? MessageId::NoObjectNumbered : MessageId::SeveralObjectsMatch,
                   {word(numberAt), word(entityAt)});
            return std::nullopt;
        }
        return links.front();
    }

    // The datum of a data cell: a link, or a plain word naming a title (added when
    // new to the base, as the datum of a stated fact is).
    std::optional<std::int32_t> datum() {
        switch (kind()) {
        case K::Number:
            return link();
        case K::PlainWord:
            return title(at_++, true);
        case K::New:
            refuse(MessageId::OnlyObjectsCanBeNew);
            return std::nullopt;
        default:
            refuse(MessageId::WordsRequired);
            return std::nullopt;
        }
    }

    // The optional time part after a datum: from and to, each once, in either order.
    bool readTimePart(EditInterval& interval) {
        while (!atEnd()) {
            const bool bound =
                (kind() == K::From && !interval.hasFrom) || (kind() == K::To && !interval.hasTo);
            if (!bound) {
                return refuse(MessageId::CantUnderstandAfterText, {word(at_ - 1)});
            }
            if (!readBound(interval)) {
                return false;
            }
        }
        return true;
    }

    // ---- the cells

    // What the text makes of the infoitem's row: the row to write instead, or
    // nothing when it was refused (and said why) or changes nothing.
    using Reading = std::optional<InfoitemRow>;

    // Reads the text against the row as stored and writes the result as one change:
    // the row rectified, or evolved over the new interval. True when written, or
    // when there was nothing to change.
    bool change(Reading (EditRun::*reader)(const InfoitemRow&)) {
        bool unchanged = false;
        bool read = false;
        CIbStore& store = doc_.infoBase();
        const bool written = doc_.replaceInfoitem(
            place_.cell.infoitem, [&](const InfoitemRow& row, std::int32_t moment) {
                read = true;
                const Reading next = (this->*reader)(row);
                unchanged = !refused_ && (!next || *next == row);
                if (!next || *next == row) {
                    return std::vector<std::int32_t>{};
                }
                if (evolving()) {
                    return evolveInfoitem(store, &doc_, row, next->node, next->stem, next->leaf,
                                          next->initialMoment, next->finalMoment, moment);
                }
                return std::vector<std::int32_t>{
                    rectifyInfoitem(store, &doc_, row, next->node, next->stem, next->leaf,
                                    next->initialMoment, next->finalMoment, moment)};
            });
        if (!read) {
            // Changed or destroyed since the view showed it (through another view).
            return refuse(ui_text::kEditedInfoitemGone);
        }
        return written || unchanged;
    }

    // Evolve states the new statement over its interval; the same statement is no
    // evolution.
    Reading evolved(const InfoitemRow& row, InfoitemRow next, const EditInterval& interval) {
        if (next.node == row.node && next.stem == row.stem && next.leaf == row.leaf) {
            return refused(MessageId::EvolveToSameConcept);
        }
        next.initialMoment = interval.from;
        next.finalMoment = interval.to;
        return next;
    }

    Reading refused(MessageId id, std::initializer_list<std::string_view> args = {}) {
        refuse(id, args);
        return std::nullopt;
    }

    // The object side or the datum side: Rectify puts another concept there (a
    // datum may come with a new from- or to-moment); Evolve, after its interval,
    // states the other concept over it.
    Reading readSide(const InfoitemRow& row) {
        std::optional<EditInterval> interval;
        if (evolving() && !(interval = readEvolveInterval(row))) {
            return std::nullopt;
        }
        InfoitemRow next = row;
        if (place_.kind == CellKind::Object) {
            if (kind() != K::Number) {
                const std::string& a = special(SpecialWord::Object);
                return refused(evolving() ? MessageId::FirstWordAfterIntervalMustBe
                                          : MessageId::FirstWordMustBe,
                               {a});
            }
            const std::optional<std::int32_t> object = link();
            if (!object) {
                return std::nullopt;
            }
            if (!atEnd()) {
                return refused(MessageId::MoreWordsThanRequired);
            }
            next.node = -*object;
            return interval ? evolved(row, next, *interval) : next;
        }
        const std::optional<std::int32_t> leaf = datum();
        EditInterval time;
        if (!leaf || !readTimePart(time)) {
            return std::nullopt;
        }
        next.leaf = *leaf;
        if (interval) {
            if (time.hasFrom || time.hasTo) {
                return refused(MessageId::CantUnderstandAfterText, {word(at_ - 1)});
            }
            return evolved(row, next, *interval);
        }
        next.initialMoment = time.hasFrom ? time.from : row.initialMoment;
        next.finalMoment = time.hasTo ? time.to : row.finalMoment;
        if (next.initialMoment >= next.finalMoment) {
            return refused(time.hasFrom ? MessageId::InitialMomentAfterFinal
                                        : MessageId::FinalMomentBeforeInitial);
        }
        return next;
    }

    // The attribute phrase: the whose or the the word, an optional new mark and the
    // attribute. The other of the two words turns the infoitem round: its datum
    // becomes the informed object, which a title cannot be.
    Reading readAttribute(const InfoitemRow& row) {
        std::optional<EditInterval> interval;
        if (evolving() && !(interval = readEvolveInterval(row))) {
            return std::nullopt;
        }
        if (kind() != K::Whose && kind() != K::The) {
            return refused(MessageId::FirstWordMustBeEither,
                           {special(SpecialWord::Whose), special(SpecialWord::The)});
        }
        const int shownOrder = place_.outsideSpoken ? 1 : place_.cell.order;
        const bool turned = (kind() == K::Whose ? 1 : 0) != shownOrder;
        ++at_;
        const bool isNew = kind() == K::New;
        at_ += isNew ? 1 : 0;
        if (kind() != K::PlainWord) {
            return refused(MessageId::WordsRequired);
        }
        const int attributeAt = at_++;
        if (!atEnd()) {
            return refused(MessageId::MoreWordsThanRequired);
        }
        if (turned && row.leaf > 0) {
            return refused(MessageId::TitleAsInformedObject);
        }
        const std::optional<std::int32_t> stem = title(attributeAt, isNew);
        if (!stem) {
            return std::nullopt;
        }
        InfoitemRow next = row;
        next.stem = *stem;
        if (turned) {
            next.node = -row.leaf;
            next.leaf = -row.node;
        }
        return interval ? evolved(row, next, *interval) : next;
    }

    // A from- or to-moment: empty for since always or for ever, else the from or to
    // word and one moment. The interval may shrink to a single unit, never to
    // nothing.
    Reading readMoment(const InfoitemRow& row) {
        const bool initial = place_.kind == CellKind::InitialMoment;
        std::int32_t bound = initial ? kSinceAlways : kForEver;
        if (!atEnd()) {
            if (kind() != (initial ? K::From : K::To)) {
                return refused(MessageId::FirstWordMustBe,
                               {special(initial ? SpecialWord::From : SpecialWord::To)});
            }
            if (count() < 2) {
                return refused(MessageId::WordsRequired);
            }
            const std::optional<Moment> moment = momentAt(2);
            if (!moment) {
                return refused(MessageId::NotAMoment);
            }
            if (count() > 2) {
                return refused(MessageId::MoreWordsThanRequired);
            }
            bound = initial ? moment->start : moment->end;
        }
        if (initial && bound >= row.finalMoment) {
            return refused(MessageId::InitialMomentAfterFinal);
        }
        if (!initial && bound <= row.initialMoment) {
            return refused(MessageId::FinalMomentBeforeInitial);
        }
        InfoitemRow next = row;
        (initial ? next.initialMoment : next.finalMoment) = bound;
        return next;
    }
};

} // namespace

bool runCellEdit(const EditPlace& place, std::string_view text, CTavloDoc& document,
                 const Moment& present, bool matchCase,
                 std::vector<std::vector<ShownInfoitem>>& shown) {
    return EditRun(place, text, document, present, matchCase).run(shown);
}

} // namespace tavlo
