// The editing commands of tavlo-cli: which part of which printed line they edit.

#include "cli/CliEditCommands.h"

#include "model/Utf8.h"
#include "resources/Messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace tavlo {

namespace {

// Used both when the argument is empty and when a command other than Evolve has a place but no
// part word. %1 is the command name.
constexpr std::string_view kNeedsPlace = "'%1' needs LINE[.CELL], the part and the text";
// %2 is the number of printed lines. The same text is used for a bad line number, a bad cell
// number and a cell past the end of its line.
constexpr std::string_view kNotAPlace =
    "'%1' is not a place of the view: lines are 1 to %2, cells are counted on their line";
constexpr std::string_view kNotAPart = "'%1' is not a part: object, attribute, data, from or to";
// Filled with the command, verbOf's verb and the part name of kPartNames.
constexpr std::string_view kPartNotEditable = "'%1' cannot %2 the %3 of that infoitem";

struct PartName {
    std::string_view name;
    CellKind kind;
};
// The names words[1] is matched against. kPartNotEditable's part name is read from this array at
// the position of the kind's value, so its order must follow CellKind's.
constexpr std::array<PartName, 5> kPartNames{{
    {"object", CellKind::Object},
    {"attribute", CellKind::Attribute},
    {"data", CellKind::Data},
    {"from", CellKind::InitialMoment},
    {"to", CellKind::FinalMoment},
}};

// Only plain decimal digits with a value of at least 1 pass. "12" gives 12, while "", "0", "3x",
// "+3" and a number too large for int give nothing.
std::optional<int> positiveNumber(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < 1) {
        return std::nullopt;
    }
    return value;
}

// The part of a cell that shows what a part name names.
PartCode partOf(const InfoitemCell& cell, CellKind kind) {
    // For a cell of order 1 the object is on the first side and the data on the second; for any
    // other order the two sides swap. The attribute and the two moments have fixed parts.
    switch (kind) {
    case CellKind::Object:
        return cell.order == 1 ? kFirstSide : kSecondSide;
    case CellKind::Data:
        return cell.order == 1 ? kSecondSide : kFirstSide;
    case CellKind::Attribute:
        return kAttributePart;
    case CellKind::InitialMoment:
        return kFromPart;
    case CellKind::FinalMoment:
        return kToPart;
    }
    // Only reached for a kind outside the five named ones.
    return kSecondSide;
}

// Gives kPartNotEditable's verb; any mode other than Append and Evolve reads as "rectify".
std::string_view verbOf(EditingMode mode) {
    switch (mode) {
    case EditingMode::Append:
        return "append to";
    case EditingMode::Evolve:
        return "evolve";
    default:
        return "rectify";
    }
}

} // namespace

std::variant<EditCommand, Refusal> readEditCommand(EditingMode mode, std::string_view argument,
                                                   int argumentFirst, CharRange commandRange,
                                                   const SpokenLines& lines) {
    // The command as typed, used as %1 in every refusal below.
    const std::string command = mode == EditingMode::Append   ? ":append"
                                : mode == EditingMode::Evolve ? ":evolve"
                                                              : ":rectify";
    // Each word keeps its 1-based position in the whole line, which the ranges of refusals and the
    // text offset below use.
    const std::vector<CommandWord> words = splitCommandWords(argument, argumentFirst);
    if (words.empty()) {
        return Refusal(formatMessage(kNeedsPlace, {command}), commandRange);
    }
    EditCommand out;
    out.mode = mode;
    const CommandWord& place = words.front();
    const std::size_t dot = place.text.find('.');
    const std::optional<int> line = positiveNumber(std::string_view(place.text).substr(0, dot));
    const std::optional<int> cell =
        dot == std::string::npos ? 1 : positiveNumber(std::string_view(place.text).substr(dot + 1));
    // A line number that `lines` does not hold gives no line and so the kNotAPlace refusal.
    const SpokenLine* shown = line ? lines.line(*line) : nullptr;
    if (shown == nullptr || !cell || *cell > shown->cellCount()) {
        return Refusal(formatMessage(kNotAPlace, {place.text, std::to_string(lines.lineCount())}),
                       place.range());
    }
    // The part: required but for Evolve, which edits the datum unless told otherwise.
    std::size_t textWord = 1;
    CellKind kind = CellKind::Data;
    // Evolve takes only a side, and its text may begin with the word for to.
    const auto named =
        std::find_if(kPartNames.begin(), kPartNames.end(), [&](const PartName& part) {
            const bool side = part.kind == CellKind::Object || part.kind == CellKind::Data;
            return words.size() > 1 && part.name == words[1].text &&
                   (side || mode != EditingMode::Evolve);
        });
    if (named != kPartNames.end()) {
        kind = named->kind;
        textWord = 2;
    } else if (mode != EditingMode::Evolve) {
        if (words.size() < 2) {
            return Refusal(formatMessage(kNeedsPlace, {command}), commandRange);
        }
        return Refusal(formatMessage(kNotAPart, {words[1].text}), words[1].range());
    }
    // The cell number was checked against cellCount above, so this cell exists.
    const InfoitemCell& target = *shown->cell(*cell);
    out.focus = {*line, *cell, partOf(target, kind)};
    const SpokenOperation operation = mode == EditingMode::Append   ? SpokenOperation::Append
                                      : mode == EditingMode::Evolve ? SpokenOperation::Evolve
                                                                    : SpokenOperation::Rectify;
    // A refused part is reported at the part word when one was typed; for Evolve's default datum
    // it is reported at the place.
    if (!admitsOperation(*shown, *cell, out.focus.part, operation)) {
        const std::string_view part = kPartNames[static_cast<std::size_t>(kind)].name;
        return Refusal(formatMessage(kPartNotEditable, {command, verbOf(mode), part}),
                       textWord == 2 ? words[1].range() : place.range());
    }
    if (textWord < words.size()) {
        // The text is the rest of the argument from that word on, with inner blanks kept. Example:
        // argument "2.1 data red  car" with argumentFirst 10 has "red" at 19, an offset of 9
        // characters, giving "red  car". utf8::prefix turns the character count into bytes. With
        // no text word the text stays empty.
        const int first = words[textWord].first - argumentFirst;
        out.text = std::string(
            argument.substr(utf8::prefix(argument, static_cast<std::size_t>(first)).size()));
    }
    return out;
}

} // namespace tavlo
