#pragma once

#include "model/Refusal.h"
#include "views/ViewCopy.h"

#include <optional>
#include <string_view>

namespace tavlo {

class ViewModel;
struct FontDescription;
struct PartWording;

// The screen the command line copies for: fonts are measured at 96 dots per inch.
inline constexpr int kCliDotsPerInch = 96;

// Reads "--bar-font" or "--body-font": "NAME,POINTS" or "NAME,POINTS,bold"; a
// refusal names the option and what is wrong.
std::optional<Refusal> readCopyFont(std::string_view option, std::string_view value,
                                    CopyFont& font);

// A font of the settings as the copy names it, at 96 dots per inch.
CopyFont copyFontOf(const FontDescription& font);

// ":copy rtf FILE" and ":copy text FILE": the view in its mode written to FILE (the
// rest of the argument, blanks included) as Copy view writes it. `argumentFirst` is
// the argument's 1-based position in the line. Refused without a kind and a file,
// for a view with nothing to copy, and when the file cannot be written.
std::optional<Refusal> copyViewToFile(const ViewModel& view, const PartWording& wording,
                                      const CopyFormat& format, std::string_view argument,
                                      int argumentFirst, CharRange commandRange);

} // namespace tavlo
