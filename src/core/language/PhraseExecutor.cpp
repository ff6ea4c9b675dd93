// Running the sentences of a phrase: queries, requests for new infoitems, operators
// and aliases.

#include "language/PhraseExecutor.h"

#include "language/Analyser.h"
#include "language/ExecutionSteps.h"
#include "model/MomentFormat.h"
#include "model/TextFold.h"
#include "resources/Messages.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <set>

namespace tavlo {

using namespace execution;

namespace {

using R = SentenceRoles;
using AliasSets = std::vector<std::optional<std::set<std::int32_t>>>;

int firstOf(std::initializer_list<int> positions) {
    int first = 0;
    for (int p : positions) {
        if (p != 0 && (first == 0 || p < first)) {
            first = p;
        }
    }
    return first;
}

int lastOf(std::initializer_list<int> positions) {
    return std::max(positions);
}

Simple makeSimple(const PhraseAnalysis& analysis, const SimpleSentence& source, int sentence) {
    const SentenceRoles& r = source.roles;
    Simple s;
    s.source = &source;
    s.sentence = sentence;
    s.orderA = analysis.kind(r[R::AttributeIntro]) == TokenKind::Whose;
    s.request = r[R::ObjectNew] != 0 || r[R::AttributeNew] != 0 || r[R::DataNew] != 0;

    const auto aliasOf = [&](int position) {
        return position ? analysis.token(position).alias : 0;
    };
    const auto numberOf = [&](int position) {
        return position ? analysis.token(position).number : NumberInterval();
    };

    Part& o = s.object;
    o.numberWord = r[R::ObjectNumber];
    o.newWord = r[R::ObjectNew];
    o.word = r[R::ObjectWord];
    o.aliasWord = r[R::ObjectAlias];
    o.first = firstOf({o.numberWord, o.newWord, o.word, o.aliasWord});
    o.last = lastOf({o.numberWord, o.newWord, o.word, o.aliasWord});

    Part& a = s.attribute;
    a.newWord = r[R::AttributeNew];
    a.word = r[R::AttributeWord];
    a.aliasWord = r[R::AttributeAlias];
    a.first = firstOf({a.newWord, a.word, a.aliasWord});
    a.last = lastOf({a.newWord, a.word, a.aliasWord});

    Part& d = s.data;
    d.numberWord = r[R::DataNumber];
    d.newWord = r[R::DataNew];
    d.word = r[R::DataWord];
    d.anyWord = r[R::DataAny];
    d.aliasWord = r[R::DataAlias];
    d.first = firstOf({d.numberWord, d.newWord, d.word, d.anyWord, d.aliasWord});
    d.last = lastOf({d.numberWord, d.newWord, d.word, d.anyWord, d.aliasWord});

    for (Part* part : {&o, &a, &d}) {
        part->alias = aliasOf(part->aliasWord);
        part->number = numberOf(part->numberWord);
    }
    return s;
}

bool sentenceHasOperators(const PhraseAnalysis& analysis, int sentence) {
    return !analysis.analyses[sentence].front().scopes.empty();
}

class Run {
public:
    Run(PhraseAnalysis& analysis, const ExecutionContext& context)
        : analysis_(analysis), ctx_(context), binder_{analysis, context, {}, {}, {}},
          aliasSets_(analysis.aliases.size() + 1) {}

    bool execute(std::vector<std::vector<ShownInfoitem>>& lines) {
        const int count = analysis_.sentenceCount();
        simples_.resize(count);
        for (int k = 0; k < count; ++k) {
            for (const SimpleSentence& source : analysis_.analyses[k].front().simple) {
                simples_[k].push_back(makeSimple(analysis_, source, k));
            }
        }
        for (auto& sentence : simples_) {
            for (Simple& simple : sentence) {
                if (!binder_.bind(simple)) {
                    return false;
                }
            }
        }
        results_.resize(count);
        for (int k = 0; k < count; ++k) {
            if (!runSentence(k)) {
                return false;
            }
        }
        return (count == 1 || restrictByFinalAliases()) && output(lines);
    }

private:
    CharRange sentenceRange(int k) const {
        const SentenceSpan span = analysis_.sentence(k);
        return tokenRange(analysis_, span.first, span.last);
    }

    // An aliased part may only denote what the alias denoted in the sentences before.
    bool restrictByAlias(Part& part) {
        if (part.alias == 0 || !aliasSets_[part.alias]) {
            return true;
        }
        const std::set<std::int32_t>& set = *aliasSets_[part.alias];
        std::vector<std::int32_t> kept;
        if (part.isAny()) {
            kept.assign(set.begin(), set.end());
        } else if (part.listed) {
            std::set_intersection(part.concepts.begin(), part.concepts.end(), set.begin(),
                                  set.end(), std::back_inserter(kept));
        } else {
            // The alias's links that are of the part's entities and numbers, read one by
            // one: the alias has usually far fewer of them than the entities have.
            for (std::int32_t value : set) {
                if (value >= 0) {
                    continue;
                }
                const std::optional<LinkValue> link = ctx_.store.readLink(-value);
                if (link &&
                    std::binary_search(part.texts.begin(), part.texts.end(), link->entity) &&
                    part.number.matches(link->number)) {
                    kept.push_back(value);
                }
            }
        }
        if (kept.empty()) {
            return failWith(analysis_, message(MessageId::AliasRunOutOfConcepts),
                            tokenRange(analysis_, part.aliasWord, part.aliasWord));
        }
        part.concepts = std::move(kept);
        part.listed = true;
        return true;
    }

    bool runSentence(int k) {
        for (Simple& simple : simples_[k]) {
            if (!restrictByAlias(simple.object) || !restrictByAlias(simple.attribute) ||
                !restrictByAlias(simple.data)) {
                return false;
            }
        }
        std::vector<ResultList> lists;
        for (Simple& simple : simples_[k]) {
            ResultList list;
            if (!(simple.request ? request(simple, list) : query(simple, list))) {
                return false;
            }
            lists.push_back(std::move(list));
        }
        std::optional<ResultList> combined = combineSentence(k, lists);
        if (!combined) {
            return failWith(analysis_, message(MessageId::CantOperateMultipleSentence),
                            sentenceRange(k));
        }
        if (combined->empty()) {
            return failWith(analysis_, message(MessageId::NoInformation), sentenceRange(k));
        }
        results_[k] = std::move(*combined);
        noteAliases(results_[k]);
        return true;
    }

    // A query: the rows that state what the sentence asks, at the present moment.
    bool query(Simple& s, ResultList& out) {
        InfoitemQuery q;
        bool empty = false;
        std::vector<Part*> toVerify;
        linkCondition(s.object, q.nodeLinks, q.nodeEntities, q.nodeNumber, empty, toVerify);
        q.stems = s.attribute.concepts;
        if (s.data.isAny() && !s.data.listed) {
            q.leafKind = InfoitemQuery::Leaf::Any;
        } else if (s.data.isAny()) {
            q.leafKind = InfoitemQuery::Leaf::Links; // what an alias holds: any concepts
            q.leafLinks = s.data.concepts;
            empty = empty || q.leafLinks.empty();
        } else if (s.data.isLink()) {
            q.leafKind = InfoitemQuery::Leaf::Links;
            linkCondition(s.data, q.leafLinks, q.leafUnits, q.leafNumber, empty, toVerify);
        } else {
            q.leafKind = InfoitemQuery::Leaf::Texts;
            q.leafTexts = s.data.concepts;
            empty = empty || q.leafTexts.empty();
        }
        // A part that denotes nothing (a pattern without content on an empty base)
        // finds nothing.
        if (!empty && !q.stems.empty()) {
            selectRows(s, q, out);
        }
        // In a sentence without operators, an object or quantity that does not exist
        // is told as such rather than as a sentence without information. Asked only
        // when nothing was found, since any row proves its sides exist.
        if (out.empty() && !sentenceHasOperators(analysis_, s.sentence)) {
            for (Part* part : toVerify) {
                const bool none = part->listed ? part->concepts.empty()
                                               : !ctx_.store.anyQuantity(part->number, part->texts);
                if (none) {
                    return binder_.listLinks(*part, true); // reports it
                }
            }
        }
        return true;
    }

    // Runs the query with the sentence's tense and time part; one entry per row.
    void selectRows(const Simple& s, InfoitemQuery& q, ResultList& out) {
        const SentenceRoles& r = s.source->roles;
        const TokenKind verb = analysis_.kind(r[R::Verb]);
        q.tense = verb == TokenKind::Was      ? Tense::Was
                  : verb == TokenKind::WillBe ? Tense::WillBe
                                              : Tense::Is;
        q.from = r[R::FromMoment] ? analysis_.token(r[R::FromMoment]).moment.start : kSinceAlways;
        q.to = r[R::ToMoment] ? analysis_.token(r[R::ToMoment]).moment.end : kForEver;

        const std::unique_ptr<storage::Dynaset> rows = ctx_.store.selectInfoitems(q, ctx_.present);
        if (!rows) {
            return;
        }
        for (; !rows->isEof(); rows->moveNext()) {
            Item item = itemOf(s);
            item.id = rows->intField(storage::col::kRowId);
            item.node = rows->intField(storage::col::kRowNode);
            item.stem = rows->intField(storage::col::kRowStem);
            item.leaf = rows->intField(storage::col::kRowLeaf);
            item.initialMoment = rows->intField(storage::col::kRowInitial);
            item.finalMoment = rows->intField(storage::col::kRowFinal);
            out.push_back({{item}});
        }
        // In the order they were stated, whatever index the engine walked.
        std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
            return a.items.front().id < b.items.front().id;
        });
    }

    // The condition on a side that is an object or a quantity: its listed links, or,
    // for every object of its entities, the entities themselves (the store needs no
    // list of what may be thousands of objects). A side that may name no link at all
    // is noted in `toVerify`; one that names none for sure sets `empty`.
    void linkCondition(Part& part, std::vector<std::int32_t>& links,
                       std::vector<std::int32_t>& entities, NumberInterval& number, bool& empty,
                       std::vector<Part*>& toVerify) {
        if (!part.listed && part.number.isUnknown() && !part.texts.empty()) {
            entities = part.texts;
            number = part.number;
            toVerify.push_back(&part);
            return;
        }
        if (!part.listed) {
            binder_.listLinks(part, false);
        }
        links = part.concepts;
        if (links.empty()) {
            empty = true;
            toVerify.push_back(&part);
        }
    }

    Item itemOf(const Simple& s) const {
        Item item;
        item.order = s.orderA ? 1 : 0;
        item.objectAlias = s.object.alias;
        item.attributeAlias = s.attribute.alias;
        item.dataAlias = s.data.alias;
        item.simple = &s;
        return item;
    }

    // A request for a new infoitem: one entry whose sides are the single concepts
    // the words denote (0 while unknown) and whose interval follows from the verb,
    // the time part and the present moment.
    bool request(Simple& s, ResultList& out) {
        Item item = itemOf(s);
        for (Part* part : {&s.object, &s.data}) {
            if (part->isLink() && !part->listed) {
                binder_.listLinks(*part, false);
            }
        }
        const std::optional<std::int32_t> object = binder_.single(s.object);
        const std::optional<std::int32_t> attribute = object ? binder_.single(s.attribute) : 0;
        const std::optional<std::int32_t> datum = attribute ? binder_.single(s.data) : 0;
        if (!object || !attribute || !datum) {
            return false;
        }
        item.node = -*object;
        item.stem = *attribute;
        item.leaf = *datum;

        const SentenceRoles& r = s.source->roles;
        const TokenKind verb = analysis_.kind(r[R::Verb]);
        item.initialMoment = r[R::FromMoment] ? analysis_.token(r[R::FromMoment]).moment.start
                             : verb == TokenKind::WillBe ? ctx_.present.end
                                                         : kSinceAlways;
        item.finalMoment = r[R::ToMoment]           ? analysis_.token(r[R::ToMoment]).moment.end
                           : verb == TokenKind::Was ? ctx_.present.start
                                                    : kForEver;
        if (item.initialMoment >= item.finalMoment) {
            // A statement that would hold at no moment: it ends before or as it begins
            // (a to-part before its from-part, a was verb from the present on, a will-be
            // verb up to the present moment).
            const int first = firstOf({r[R::FromWord], r[R::ToWord], r[R::Verb]});
            const int last = lastOf(
                {r[R::FromWord], r[R::FromMoment], r[R::ToWord], r[R::ToMoment], r[R::Verb]});
            return failWith(analysis_, message(MessageId::InitialMomentAfterFinal),
                            tokenRange(analysis_, first, last));
        }
        out.push_back({{item}});
        return true;
    }

    // The side two operands of an operator meet on: the side that neither of them
    // names, so that "a car wh colour s red and blue" pairs a car's red with the same
    // car's blue. Judged on the first simple sentence of each operand.
    JoinSide joinSide(const OperatorScope& scope, const Simple& left, const Simple& right) const {
        const auto within = [](const Part& part, int first, int last) {
            return part.present() && part.first <= last && part.last >= first;
        };
        const auto names = [&](const Part Simple::*side) {
            return within(left.*side, scope.leftFirst, scope.op - 1) ||
                   within(right.*side, scope.op + 1, scope.rightLast);
        };
        if (!names(&Simple::object)) {
            return JoinSide::Object;
        }
        if (!names(&Simple::data)) {
            return JoinSide::Data;
        }
        return JoinSide::None;
    }

    // Applies the operators of a sentence, outermost first, in the order in which the
    // analysis split the sentence into simple sentences: each operator combines the
    // lists of its left and its right operand into one. Nothing when an and or an
    // except joins operands that have no side in common.
    std::optional<ResultList> combineSentence(int k, std::vector<ResultList>& lists) {
        const SentenceAnalysis& chosen = analysis_.analyses[k].front();
        if (chosen.scopes.empty()) {
            return std::move(lists.front());
        }
        std::vector<OperatorScope> byExtent = chosen.scopes;
        std::stable_sort(byExtent.begin(), byExtent.end(), [](const auto& a, const auto& b) {
            return a.rightLast - a.leftFirst > b.rightLast - b.leftFirst;
        });
        const SentenceSpan span = analysis_.sentence(k);
        std::vector<int> all;
        for (int p = span.first; p <= span.last; ++p) {
            all.push_back(p);
        }
        std::size_t next = 0;
        bool ok = true;
        ResultList result = combineRange(k, all, byExtent, lists, next, ok);
        if (!ok) {
            return std::nullopt;
        }
        return result;
    }

    ResultList combineRange(int k, const std::vector<int>& positions,
                            const std::vector<OperatorScope>& byExtent,
                            std::vector<ResultList>& lists, std::size_t& next, bool& ok) {
        for (const OperatorScope& s : byExtent) {
            if (std::find(positions.begin(), positions.end(), s.op) == positions.end()) {
                continue;
            }
            const std::size_t leftStart = next;
            ResultList left = combineRange(k, without(positions, s.op, s.op + 1, s.rightLast),
                                           byExtent, lists, next, ok);
            const std::size_t rightStart = next;
            ResultList right = combineRange(k, without(positions, s.op, s.leftFirst, s.op - 1),
                                            byExtent, lists, next, ok);
            const TokenKind op = analysis_.kind(s.op);
            const JoinSide side = joinSide(s, simples_[k][leftStart], simples_[k][rightStart]);
            if (side == JoinSide::None && op != TokenKind::Or) {
                ok = false;
            }
            return combine(op, side, std::move(left), std::move(right));
        }
        return std::move(lists[next++]);
    }

    static std::vector<int> without(const std::vector<int>& positions, int op, int first,
                                    int last) {
        std::vector<int> out;
        for (int p : positions) {
            if (p != op && (p < first || p > last)) {
                out.push_back(p);
            }
        }
        return out;
    }

    // The concepts an alias took in a result list, side by side.
    static std::map<int, std::set<std::int32_t>> aliasConcepts(const ResultList& list) {
        std::map<int, std::set<std::int32_t>> found;
        for (const Entry& entry : list) {
            for (const Item& item : entry.items) {
                const std::pair<int, std::int32_t> sides[] = {
                    {item.objectAlias, item.objectConcept()},
                    {item.attributeAlias, item.stem},
                    {item.dataAlias, item.dataConcept()}};
                for (const auto& [alias, value] : sides) {
                    if (alias != 0 && value != 0) {
                        found[alias].insert(value);
                    }
                }
            }
        }
        return found;
    }

    // What a sentence found becomes what its aliases denote in the sentences after it.
    void noteAliases(const ResultList& list) {
        for (auto& [alias, concepts] : aliasConcepts(list)) {
            std::optional<std::set<std::int32_t>>& set = aliasSets_[alias];
            if (!set) {
                set = std::move(concepts);
            } else {
                std::set<std::int32_t> both;
                std::set_intersection(set->begin(), set->end(), concepts.begin(), concepts.end(),
                                      std::inserter(both, both.end()));
                *set = std::move(both);
            }
        }
    }

    bool entryFits(const Entry& entry) const {
        for (const Item& item : entry.items) {
            const std::pair<int, std::int32_t> sides[] = {{item.objectAlias, item.objectConcept()},
                                                          {item.attributeAlias, item.stem},
                                                          {item.dataAlias, item.dataConcept()}};
            for (const auto& [alias, value] : sides) {
                if (alias != 0 && value != 0 && aliasSets_[alias] &&
                    aliasSets_[alias]->count(value) == 0) {
                    return false;
                }
            }
        }
        return true;
    }

    // Later sentences may have narrowed an alias: every sentence keeps only the
    // entries that agree with what each alias denotes in all sentences, and this is
    // repeated until nothing more goes (an entry dropped in one sentence may narrow
    // another alias). A sentence left with nothing is reported, the first in phrase
    // order.
    bool restrictByFinalAliases() {
        for (;;) {
            bool dropped = false;
            for (std::size_t k = 0; k < results_.size(); ++k) {
                ResultList& list = results_[k];
                const std::size_t before = list.size();
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const Entry& e) { return !entryFits(e); }),
                           list.end());
                if (list.empty()) {
                    return failWith(analysis_, message(MessageId::NoInformationDueToAlias),
                                    sentenceRange(static_cast<int>(k)));
                }
                dropped = dropped || list.size() != before;
            }
            if (!dropped) {
                return true;
            }
            std::fill(aliasSets_.begin(), aliasSets_.end(), std::nullopt);
            for (const ResultList& list : results_) {
                noteAliases(list);
            }
        }
    }

    // A request still open on a side cannot be stated.
    bool checkRequest(const Item& item) {
        const Simple& s = *item.simple;
        const auto sideError = [&](const Part& part) {
            const MessageId id = part.number.isUnknown() ? MessageId::UnknownObjectInNewInfoitem
                                                         : MessageId::UnknownQuantityInNewInfoitem;
            return failWith(analysis_, message(id), tokenRange(analysis_, part.first, part.last));
        };
        if (item.node == 0) {
            return sideError(s.object);
        }
        if (item.stem == 0) {
            // A title is a text that reads as a moment.
            const std::string word =
                removeDelimiters(analysis_.words[s.attribute.word - 1], ctx_.words);
            const MessageId id = parseMoment(word, ctx_.format).isValid()
                                     ? MessageId::UnknownTitleInNewInfoitem
                                     : MessageId::UnknownAttributeInNewInfoitem;
            return failWith(analysis_, message(id),
                            tokenRange(analysis_, s.attribute.first, s.attribute.last));
        }
        if (item.leaf == 0) {
            return sideError(s.data);
        }
        return true;
    }

    // Every entry of every sentence is one line; requests are stated now, at the
    // run's change moment, and show the row that states them.
    bool output(std::vector<std::vector<ShownInfoitem>>& lines) {
        for (const ResultList& list : results_) {
            for (const Entry& entry : list) {
                std::vector<ShownInfoitem> line;
                for (const Item& item : entry.items) {
                    std::int32_t id = item.id;
                    if (id == 0) {
                        if (!checkRequest(item)) {
                            return false;
                        }
                        id = ctx_.store.addInfoitem(ctx_.observer, item.node, item.stem, item.leaf,
                                                    item.initialMoment, item.finalMoment,
                                                    ctx_.changeMoment);
                    }
                    line.push_back({id, item.order});
                }
                lines.push_back(std::move(line));
            }
        }
        return true;
    }

    PhraseAnalysis& analysis_;
    const ExecutionContext& ctx_;
    Binder binder_;
    AliasSets aliasSets_; // by alias index (1-based); nothing: not narrowed yet
    std::vector<std::vector<Simple>> simples_;
    std::vector<ResultList> results_;
};

} // namespace

bool executePhrase(PhraseAnalysis& analysis, const ExecutionContext& context,
                   std::vector<std::vector<ShownInfoitem>>& lines) {
    Run run(analysis, context);
    return run.execute(lines);
}

} // namespace tavlo
