#pragma once

namespace tavlo {

class Profile;

// The page set-up kept between runs. Margins are in the units of the page set-up
// dialog; the label counts are at least 1.
struct PrintSettings {
    int leftMargin = 0;
    int topMargin = 0;
    int rightMargin = 0;
    int bottomMargin = 0;
    int scale = 100;         // print expansion factor, in percent
    int labelsPerRow = 2;    // labels across a page in card mode
    int labelsPerColumn = 3; // labels down a page in card mode
    int previewPages = 0;    // pages the print preview shows at once

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// Reads the print keys and the preview's page count; a label count below 1 is 1.
PrintSettings loadPrintSettings(const Profile& profile);

// Writes them back; false when any write failed.
bool savePrintSettings(Profile& profile, const PrintSettings& settings);

} // namespace tavlo
