#pragma once

#include <string_view>

namespace tavlo::ui_text {

// Texts the windows show that have no number in the message table: status notes,
// captions and the prompts of the progress windows.

// The view's commands on what the focus is on.
inline constexpr std::string_view kConfirmDestroy =
    "Do you want to destroy the information selected?\n";
inline constexpr std::string_view kNoInformationToHide = "No information to hide.";
inline constexpr std::string_view kConceptCopied = "Concept copied.";
inline constexpr std::string_view kNoConceptInClipboard = "No concept in the Clipboard.";
inline constexpr std::string_view kConceptFromAnotherIb = "Can't paste concept from another IB.";
inline constexpr std::string_view kCantCutToClipboard = "Can't cut to the Clipboard.";
inline constexpr std::string_view kAttributeMustBeTitle = "An attribute must be a title.";

inline constexpr std::string_view kGeneratingSpokenView = "Generating spoken view...";
inline constexpr std::string_view kGeneratingViewsCanceled = "Generating views canceled.";
// A width change left no part of the focused line wide enough to show the focus.
inline constexpr std::string_view kNoOtherColumnForFocus =
    "There is no other column available for the focus.";
inline constexpr std::string_view kFocusNotOnData = "The focus was not on any data.";
// Searching the views.
inline constexpr std::string_view kColumnWiderForFocus = "Column wider to place focus. ";
inline constexpr std::string_view kSearchConceptNotFound = "%1\n\nConcept not found.";
inline constexpr std::string_view kSearchTextNotFound =
    "%1\n\nText (attribute, verb, moment or title) not found.";
// A grid shows data and moments only.
inline constexpr std::string_view kSearchTableTextNotFound =
    "%1\n\nText (moment or title) not found.";
// Word for word as the program has always shown it, "fount" included.
inline constexpr std::string_view kSearchObjectNotFound = "%1\n\nText (object) not fount.";
inline constexpr std::string_view kSearchQuantityNotFound = "%1\n\nText (quantity) not found.";
inline constexpr std::string_view kFindCaption = "Find";
inline constexpr std::string_view kFindPrompt = "concept/text/text (object)/text (quantity):";
inline constexpr std::string_view kFindInAllViews = "in &all views";
inline constexpr std::string_view kFindOnePerBox = "&1 per box";
inline constexpr std::string_view kFindInSameColumn = "in &same column";
inline constexpr std::string_view kFindMatchCase = "&match case and vowel marks";
inline constexpr std::string_view kFindPrevious = "Pre&vious";
inline constexpr std::string_view kFindNext = "&Next";
inline constexpr std::string_view kFindClose = "&Close";
inline constexpr std::string_view kWelcomeCaption = "Welcome to Tavlo, information base manager";
inline constexpr std::string_view kTavloFilesFilter = "Tavlo Files (*.tvl)";
inline constexpr std::string_view kAllFilesFilter = "All Files (*)";
inline constexpr std::string_view kTextFilesFilter = "Text Files (*.txt)";
inline constexpr std::string_view kUnderstandingCaption = "Understanding";
inline constexpr std::string_view kUnderstandingPrompt =
    "Using the arrow keys,\nchoose the correct analysis for each sentence\nbefore continuing";
inline constexpr std::string_view kPasswordRequestCaption = "Password request";
inline constexpr std::string_view kPasswordRequestText =
    "This IB is protected with password.\nPlease enter it.";
inline constexpr std::string_view kSetPasswordCaption = "Set password";
inline constexpr std::string_view kSetTitleCaption = "Set title";
inline constexpr std::string_view kSetTitlePrompt = "You can use another title for this view";
inline constexpr std::string_view kSetTitleNote = "Control+M inserts a new line";
inline constexpr std::string_view kCompactCaption = "Compact";
inline constexpr std::string_view kAboutCaption = "About Tavlo";
// Card mode.
inline constexpr std::string_view kFirstGroupReached = "First group reached.";
inline constexpr std::string_view kLastGroupReached = "Last group reached.";
inline constexpr std::string_view kSetNameCaption = "Set name";
inline constexpr std::string_view kSetNamePrompt = "You can use another name";
inline constexpr std::string_view kShowBorders = "Show &borders";
inline constexpr std::string_view kHideBorders = "Hide &borders";
inline constexpr std::string_view kCardPrintOptionsCaption = "Print options in card mode";
inline constexpr std::string_view kNoHeaderOrFooter = "Do not use header or footer";
inline constexpr std::string_view kLabelsInEachRow = "labels in each row";
inline constexpr std::string_view kLabelsInEachColumn = "labels in each column";
// The standard message of a number box given a number out of its range.
inline constexpr std::string_view kIntegerBetween = "Please enter an integer between %1 and %2.";
// Macros.
inline constexpr std::string_view kMacroCreationCaption = "Macro creation";
// Word for word as the program has always shown it, "asign" included.
inline constexpr std::string_view kMacroCreationPrompt =
    "Page up and down, and choose a function key to asign a key sequence from the keyboard "
    "(mouse buttons excluded)";
inline constexpr std::string_view kMacroFunctionKey = "Function key:";
inline constexpr std::string_view kMacroDescription = "Description:";
inline constexpr std::string_view kMacroStartSequence = "&Start key sequence";
inline constexpr std::string_view kMacroRecordingCaption = "Macro";
inline constexpr std::string_view kMacroFinish = "Finish";
// A macro written elsewhere holds key codes that no key of this program makes; %1
// lists them.
inline constexpr std::string_view kMacroKeysSkipped =
    "Keys of the macro that this program can't make were skipped (codes %1).";
// Table mode.
inline constexpr std::string_view kGeneratingTableViews = "Generating table and card views...";
inline constexpr std::string_view kNewGroupGenerated = "New group generated.";
// After a total line that counts more data than it has different ones; %1 is how
// many are different.
inline constexpr std::string_view kTotalDifferent = "(%1 different)";
// What each command does, shown in the status bar while the pointer is over it in
// a menu or on the toolbar; keyed by the command's caption without its "&", "..."
// and keys.
struct CommandTip {
    std::string_view caption;
    std::string_view tip;
};
inline constexpr CommandTip kCommandTips[] = {
    {"New", "Create a new information base."},
    {"Open", "Open an existing information base."},
    {"Close", "Close the active information base."},
    {"Save", "Save the changes of the active information base."},
    {"Password", "Set or change the password of the active information base."},
    {"Compact", "Compact an information base, choosing how much history to keep."},
    {"Export", "Export the active information base to delimited text files."},
    {"Import", "Import delimited text files into the active information base."},
    {"Print", "Print the active view."},
    {"Print preview", "Show the pages of the active view as they will be printed."},
    {"Export view as PDF", "Write the pages of the active view to a PDF file."},
    {"Exit", "Quit Tavlo, asking to save the changed information bases."},
    {"Undo", "Undo the last change."},
    {"Redo", "Redo the last undone change."},
    {"Show information", "Show the infoitems of a concept."},
    {"Find", "Find a text in the active view."},
    {"Find next", "Find the next place with the text."},
    {"Find previous", "Find the previous place with the text."},
    {"Toggle", "Select or deselect the focused item."},
    {"Deselect all", "Deselect every selected item."},
    {"Insert", "Insert an infoitem before the focused line."},
    {"Append", "Append an infoitem after the focused line."},
    {"Append all", "Append an infoitem for every selected item."},
    {"Rectify", "Correct the focused infoitem."},
    {"Evolve", "Give the focused infoitem a new validity interval."},
    {"Destroy", "Destroy the focused or selected infoitems."},
    {"Hide", "Hide the focused or selected lines from the view."},
    {"Copy concept", "Copy the focused concept to the clipboard."},
    {"Paste concept", "Paste a concept from the clipboard."},
    {"Copy view", "Copy the active view to the clipboard as a table, formatted and as text."},
    {"Clean view", "Remove every line from the active view."},
    {"How old", "Show when the infoitem under the pointer was recorded."},
    {"Exchange up", "Exchange the focused line with the line above."},
    {"Exchange down", "Exchange the focused line with the line below."},
    {"Wider", "Widen the focused part by a mean character."},
    {"Narrower", "Narrow the focused part by a mean character."},
    {"Pixel wider", "Widen the focused part by one pixel."},
    {"Pixel narrower", "Narrow the focused part by one pixel."},
    {"Refresh", "Take the shaded cells off the lines."},
    {"Spoken Mode", "Show the infoitems as sentences."},
    {"Table Mode", "Show the infoitems as tables of objects."},
    {"Card Mode", "Show the infoitems as cards."},
    {"Summary", "Show or hide the summary of entities and attributes."},
    {"Toolbar", "Show or hide the toolbar."},
    {"Status bar", "Show or hide the status bar."},
    {"Moment format", "Choose how moments are written."},
    {"Bar font", "Choose the font of the bars and headings."},
    {"Body font", "Choose the font of the views."},
    {"Special words", "Choose the keywords of the phrase language."},
    {"Macro", "Record key sequences on function keys."},
    {"New view", "Open another view of the active information base."},
    {"New view copying", "Open another view with the lines of the active view."},
    {"Set title", "Give the active view a title of your own."},
    {"Next view", "Activate the next view."},
    {"Previous view", "Activate the previous view."},
    {"Close view", "Close the active view."},
    {"Cascade", "Arrange the views overlapping."},
    {"Tile", "Arrange the views side by side."},
    {"Topics", "Open the user guide at the page of what you are doing."},
    {"Tutorial", "Open the tutorial of the user guide."},
    {"About Tavlo", "Show the program's name and version."},
};
// The entries of the list of recently used information bases.
inline constexpr std::string_view kRecentFileTip = "Open this recently used information base.";

// Import was asked to read tables without a column separator.
inline constexpr std::string_view kImportNeedsSeparator =
    "Can't import without a column separator.\n\nChoose \"tab character\" or another "
    "character: without a separator every line would be read as one cell.\n\nIB not modified.";
// Lines of an imported file that are not valid UTF-8 were read as Windows-1252; %1 is
// the line number, or a list of them.
inline constexpr std::string_view kImportLineReadAsWindows1252 =
    "Line %1 was read as Windows-1252.";
inline constexpr std::string_view kImportLinesReadAsWindows1252 =
    "Lines %1 were read as Windows-1252.";
// A file that is not a control database stands where an IB must keep its control
// file; %1 is that file.
inline constexpr std::string_view kControlFileInTheWay =
    "The file '%1' stands where this IB keeps its control file, and it is not a control "
    "file. It was left as it is: rename or move it, then try again.";
// The control file an IB keeps beside its file could not be created; %1 is the
// control file's name, %2 its folder and %3 what the system said.
inline constexpr std::string_view kControlFileNotCreated =
    "Can't create the file '%1' in the folder '%2': this IB keeps its control file "
    "there, beside its own file.\n\n%3";
// The Compact command was asked to keep the history since a moment still to come.
inline constexpr std::string_view kCompactionMomentToCome =
    "The moment of \"Preserve since:\" has not come yet: only the history before now can "
    "be forgotten.";
// A command met a failure that is not the engine's (a fault of the program itself);
// %1 is what the failure says.
inline constexpr std::string_view kInternalError = "Internal error: %1";

// The in-place editor.
// The infoitem an editor was opened on was changed or destroyed meanwhile (through
// another view of the same base).
inline constexpr std::string_view kEditedInfoitemGone =
    "This infoitem was changed meanwhile: nothing was written. Refresh the view (Ctrl+H).";

// Copying and printing.
// The progress window of Copy view, and what is said when the user cancels it.
inline constexpr std::string_view kCopying = "Copying...";
inline constexpr std::string_view kCopyCanceled = "Copy process canceled.";
// Printing or the print preview could not start.
inline constexpr std::string_view kCommandFailed = "Command failed.";
// The print preview window, and the file of Export view as PDF; %1 is the file.
inline constexpr std::string_view kPrintPreviewCaption = "Print preview";
inline constexpr std::string_view kExportPdfCaption = "Export view as PDF";
inline constexpr std::string_view kPdfFilter = "PDF files (*.pdf)";
inline constexpr std::string_view kPdfNotWritten = "Can't write the file '%1'.";

} // namespace tavlo::ui_text
