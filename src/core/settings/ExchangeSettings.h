#pragma once

#include <string>

namespace tavlo {

class Profile;

// The settings of text export and import, kept between runs. The column separator
// is one character (the tab character when the user chose "tab") or empty; the
// text delimiter is one character or empty. The defaults (a tab between cells,
// titles in double quotes) make tables that import back; an empty separator only
// suits fixed-width files for reading or printing, and import refuses it.
struct ExchangeSettings {
    std::string exportFile;             // the last destination of an export
    std::string importFile;             // the last source of an import
    std::string columnSeparator = "\t"; // between cells
    std::string textDelimiter = "\"";   // around titles and texts
    std::string connector = "##";       // joins an object's number and its entity
    std::string truncationMark = "!";   // marks cells cut at import
    bool fill = true;                   // pad cells with spaces to the column width
    bool showImported = true;           // show the imported infoitems

    friend bool operator==(const ExchangeSettings&, const ExchangeSettings&) = default;
};

// Reads the section; a key the file lacks takes the default above, a stored value
// (also an empty one) is kept. A separator longer than one character is the tab (the file
// holds the tab as ">>"), a delimiter longer than one character is a double quote.
ExchangeSettings loadExchangeSettings(const Profile& profile);

// Writes every key, the tab separator as ">>"; false when any write failed.
bool saveExchangeSettings(Profile& profile, const ExchangeSettings& settings);

} // namespace tavlo
