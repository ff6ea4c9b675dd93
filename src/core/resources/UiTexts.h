#pragma once

#include <string_view>

namespace tavlo::ui_text {

// Texts the windows show that have no number in the message table: status notes,
// captions and the prompts of the progress windows.

inline constexpr std::string_view kGeneratingSpokenView = "Generating spoken view...";
inline constexpr std::string_view kGeneratingViewsCanceled = "Generating views canceled.";
inline constexpr std::string_view kFocusNotOnData = "The focus was not on any data.";
inline constexpr std::string_view kWelcomeCaption = "Welcome to Tavlo, information base manager";
inline constexpr std::string_view kTavloFilesFilter = "Tavlo Files (*.tvl)";
inline constexpr std::string_view kAllFilesFilter = "All Files (*.*)";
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
// A file that is not a control database stands where an IB must keep its control
// file; %1 is that file.
inline constexpr std::string_view kControlFileInTheWay =
    "The file '%1' stands where this IB keeps its control file, and it is not a control "
    "file. It was left as it is: rename or move it, then try again.";
// The Compact command was asked to keep the history since a moment still to come.
inline constexpr std::string_view kCompactionMomentToCome =
    "The moment of \"Preserve since:\" has not come yet: only the history before now can "
    "be forgotten.";
// A command met a failure that is not the engine's (a fault of the program itself);
// %1 is what the failure says.
inline constexpr std::string_view kInternalError = "Internal error: %1";

} // namespace tavlo::ui_text
