/*
 * Turns a NAME,POINTS[,bold] option into a CopyFont, turns a FontDescription into one, and writes
 * a view's copy as RTF or plain text to a file. Each failure returns a Refusal, with the character
 * range to mark where the code sets one; success returns nullopt.
 */
#include "cli/CliCopy.h"

#include "model/Utf8.h"
#include "settings/FontDescription.h"
#include "views/ViewModel.h"

#include <charconv>
#include <fstream>

namespace tavlo {

namespace {

constexpr int kMostPoints = 999;
constexpr int kNormalWeight = 400;

} // namespace

std::optional<Refusal> readCopyFont(std::string_view option, std::string_view value,
                                    CopyFont& font) {
    const auto refused = [&] {
        return Refusal{std::string(option) + " takes NAME,POINTS or NAME,POINTS,bold, not '" +
                       std::string(value) + "'"};
    };
    std::string_view rest = value;
    bool bold = false;
    // A trailing "bold" is stripped first, then the points follow the last remaining comma, so
    // commas inside the name stay: "A,B,10,bold" gives name "A,B", 10 points, bold.
    std::size_t comma = rest.rfind(',');
    if (comma != std::string_view::npos && rest.substr(comma + 1) == "bold") {
        bold = true;
        rest = rest.substr(0, comma);
        comma = rest.rfind(',');
    }
    // A comma at 0 means an empty name.
    if (comma == std::string_view::npos || comma == 0) {
        return refused();
    }
    const std::string_view size = rest.substr(comma + 1);
    int points = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), points);
    // from_chars must use the whole size text: "10pt" stops at 'p' and is refused, as is 0 or
    // 1000.
    if (error != std::errc() || end != size.data() + size.size() || points < 1 ||
        points > kMostPoints) {
        return refused();
    }
    font = {std::string(rest.substr(0, comma)), points, bold};
    return std::nullopt;
}

CopyFont copyFontOf(const FontDescription& font) {
    // Only weights above 400 count as bold; 400 itself does not.
    return {font.faceName, pointsOfHeight(font.height, kCliDotsPerInch),
            font.weight > kNormalWeight};
}

std::optional<Refusal> copyViewToFile(const ViewModel& view, const PartWording& wording,
                                      const CopyFormat& format, std::string_view argument,
                                      int argumentFirst, CharRange commandRange) {
    // The kind runs to the first space or tab; the file is everything after the following blanks,
    // inner spaces kept: "rtf  my file.rtf" gives "my file.rtf".
    const std::size_t kindEnd = std::min(argument.find_first_of(" \t"), argument.size());
    const std::string_view kind = argument.substr(0, kindEnd);
    const std::size_t fileStart =
        std::min(argument.find_first_not_of(" \t", kindEnd), argument.size());
    const std::string file(argument.substr(fileStart));
    if ((kind != "rtf" && kind != "text") || file.empty()) {
        // Ranges count UTF-8 characters and end inclusively; an empty argument marks the whole
        // command.
        const CharRange range =
            argument.empty()
                ? commandRange
                : CharRange{argumentFirst,
                            argumentFirst + static_cast<int>(utf8::length(argument)) - 1};
        return Refusal{"':copy' takes 'rtf' or 'text' and a file", range};
    }
    if (!view.isEnabled(ViewCommand::CopyView, FocusPane::Elsewhere, false)) {
        return Refusal{"':copy' needs a view with lines (or tables in table mode)", commandRange};
    }
    const CopiedView copied = copyViewAtOnce(view, wording, format);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << (kind == "rtf" ? copied.rtf : copied.text);
    out.close();
    // Checked after close, so a failure while flushing is caught too; the range covers the file
    // name only.
    if (!out) {
        const int first =
            argumentFirst + static_cast<int>(utf8::length(argument.substr(0, fileStart)));
        return Refusal{"can't write the file '" + file + "'",
                       {first, first + static_cast<int>(utf8::length(file)) - 1}};
    }
    return std::nullopt;
}

} // namespace tavlo
