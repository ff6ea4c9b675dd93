/*
 * Maps each MessageId to its English text and fills in the numbered placeholders of that text.
 * kMessages holds one Entry per id in increasing id order. A static_assert rejects a table that is
 * out of order or repeats an id, and messageText relies on that order to run a binary search.
 * formatMessage replaces %1 to %9 with the given arguments, and message chains the two, so a
 * caller passes an id and its arguments in placeholder order. An id absent from the table yields
 * an empty text, which formats to an empty string.
 */
#include "resources/Messages.h"

#include <algorithm>
#include <iterator>

namespace tavlo {

namespace {

// One row of the table. Its text views a string literal, so every view that messageText returns
// stays valid for the whole run of the program.
struct Entry {
    // The sort key. Entries compare by the enum's underlying value, not by their text, so the
    // table's order follows the numbers the ids carry.
    MessageId id;
    std::string_view text;
};

// Sorted by number, so that a lookup is a binary search.
constexpr Entry kMessages[] = {
    {MessageId::InitialMomentAfterFinal, "Initial moment must be before or same as final moment."},
    {MessageId::FinalMomentBeforeInitial, "Final moment must be after or same as initial moment."},
    {MessageId::GroupLabel, "Group: "},
    {MessageId::AliasRunOutOfConcepts, "This alias has run out of concepts."},
    {MessageId::AnalysingProgress, "Analysing...   (this could take too much time)"},
    {MessageId::ClockBeforeLastChange, "Now it is before the last change made: %1."},
    {MessageId::ClockBeforeLastSave, "Now it is before the last time you saved: %1."},
    {MessageId::PartNameAttribute, "Attribute"},
    {MessageId::UnknownAttributeInNewInfoitem, "Unknown attribute in a new infoitem."},
    {MessageId::RestartForHelpFiles,
     "You might need to restart the computer to open the Help and Tutorial files."},
    {MessageId::JumpedForward, "IB jumped forward to %1."},
    {MessageId::JumpedForwardToLastSave, " IB jumped forward to the last time you saved: %1."},
    {MessageId::RestoredTo, "IB restored to %1."},
    {MessageId::JumpedBack, "IB jumped back to %1."},
    {MessageId::NoWordMatches, "No word matches '%1'."},
    {MessageId::SeveralWordsMatch, "More than one word match '%1'."},
    {MessageId::ChangesPendingToRedo, "Changes saved are pending to redo. You may save and retry."},
    {MessageId::PendingRedoIgnored, "Changes pending to redo ignored."},
    {MessageId::ConfirmCancelProcess, "Do you want to cancel the process?"},
    {MessageId::PartNameQuantity, "Quantity"},
    {MessageId::UnknownQuantityInNewInfoitem, "Unknown quantity in a new infoitem."},
    {MessageId::ColumnLabel, "Column: "},
    {MessageId::CompactingSuccessful, "Compacting succesful."},
    {MessageId::CompactingProgress, "Compacting..."},
    {MessageId::CompactSelectCaption, "Compact-select"},
    {MessageId::ConceptFromAnotherIb, "%1\n\nCan't find concept from another IB."},
    {MessageId::ConceptPasted, "Concept pasted."},
    {MessageId::PasswordDeleted, "Password deleted."},
    {MessageId::InvalidPassword, "Invalid password."},
    {MessageId::PasswordRetypeFailed, "Failed retyping password."},
    {MessageId::PasswordSet, "Password set."},
    {MessageId::ConvertFromVersion10, "This IB is in Tavlo 1.0 format.\n\n"
                                      "¿Do you want to convert it to Tavlo 3.0 format?\n\n"
                                      "It is recommended that you make a backup copy first."},
    {MessageId::ConvertFromVersion42, "This IB is in Tavlo 4.2 format.\n\n"
                                      "¿Do you want to convert it to Tavlo 4.4 format?\n\n"
                                      "It is recommended that you make a backup copy first."},
    {MessageId::AutomaticCorrection, "Automatic correction made."},
    {MessageId::NewIbCaption, "Creating a new IB"},
    {MessageId::NewInformationWithUnknownData, "New information with unknown data."},
    {MessageId::MenuMacroCreation, "Macro creation...\tCtrl+F1"},
    {MessageId::UngroupedTable, "Ungrouped table"},
    {MessageId::MacroDescriptionRequired, "Write a description before starting the sequence."},
    {MessageId::UndoingProgress, "Undoing..."},
    {MessageId::WrongWeekday, "Wrong weekday: '%1'."},
    {MessageId::MomentFormatShortcutSunday, "Sun"},
    {MessageId::FoundCount, "Found: %1."},
    {MessageId::DatabaseEngineSetupFailed, "Error '%1' initializing the DAO/Jet database engine."},
    {MessageId::SameWordIgnoringCase,
     "'%1' is the same as '%2' because 'Match case and vowel marks' is unchecked."},
    {MessageId::DefaultTextWildcard, "*"},
    {MessageId::DefaultWhose, "wh"},
    {MessageId::DefaultTextDelimiter, "\""},
    {MessageId::DefaultAnyData, "?"},
    {MessageId::DefaultOf, "f"},
    {MessageId::DefaultFrom, "fr"},
    {MessageId::DefaultExcept, "exc"},
    {MessageId::DefaultWas, "w"},
    {MessageId::DefaultTo, "to"},
    {MessageId::DefaultThe, "th"},
    {MessageId::DefaultOpeningBrace, "{"},
    {MessageId::DefaultClosingBrace, "}"},
    {MessageId::DefaultOr, "or"},
    {MessageId::DefaultAliasPrefix, "="},
    {MessageId::DefaultThat, "tt"},
    {MessageId::DefaultWillBe, "b"},
    {MessageId::DefaultIs, "s"},
    {MessageId::DefaultSentenceSeparator, ";"},
    {MessageId::DefaultASome, "a"},
    {MessageId::DefaultNew, "n"},
    {MessageId::DefaultAnyNumber, "x"},
    {MessageId::DefaultAnd, "and"},
    {MessageId::EvolveWithoutNewInterval, "Can't evolve without the new interval."},
    {MessageId::EvolveToSameConcept, "Can't evolve to the same concept."},
    {MessageId::EvolveIntervalInsideNew,
     "To evolve, the current interval can't be fully inside the new interval."},
    {MessageId::EvolveIntervalsNotOverlapped, "Can't evolve to a non overlapped interval."},
    {MessageId::ExportSuccessful, "Exporting on %1 successful."},
    {MessageId::ExportUnsuccessful, "Exporting unsuccessful."},
    {MessageId::ExportingProgress, "Exporting..."},
    {MessageId::ExportSelectCaption, "Export-select"},
    {MessageId::WelcomeClockCheck, "The date-time in your computer is:\n\n"
                                   " %1.\n\n"
                                   "If this is not true, please fix it before continuing, from\n"
                                   " the Date & Time page of the system settings\n"
                                   " (or with 'timedatectl' in a terminal)."},
    {MessageId::MenuFinishMacro, "Finish this macro...\tCtrl+F1"},
    {MessageId::SearchCycleFinished, "Search cycle finished.\n\nFound: %1."},
    {MessageId::ConfirmSaveInThePast,
     "You have requested saving with a date-time prior to that of the last change saved.\n"
     "The history between both date-times won't be forgotten. \n\n"
     "Continue?"},
    {MessageId::ConfirmDropPendingRedo, "Pending undone changes will be lost. \nOk ?"},
    {MessageId::ImportGeneratingViews, "Importing successful. Generating views..."},
    {MessageId::ImportCellsTruncated, "Some cells in the text file exceeded 255 characters.\n"
                                      "You should revise it in the IB looking for with:\n"
                                      "%1 %2 %3 %4 %5 %6 %7"},
    {MessageId::ImportSuccessful, "Importing on %1 successful."},
    {MessageId::ImportUnsuccessful,
     "Importing on %1 unsuccessful.\n"
     "If the IB had information, you should recover from the backup copy."},
    {MessageId::ImportingProgress, "Importing..."},
    {MessageId::ImportSelectCaption, "Import-select"},
    {MessageId::CantOpenIb, "Can't open IB."},
    {MessageId::CantOpenFile, "Can't open file '%1'."},
    {MessageId::CantOpenUnconvertedIb, "Can't open IB without converting to the new format."},
    {MessageId::TitleAsInformedObject, "A title cannot be an informed object."},
    {MessageId::CantCreateFile, "Can't create file '%1'."},
    {MessageId::CantAccessIni, "Can't access 'Tavlo.ini' properly."},
    {MessageId::CantInformQuantity, "Can't inform a quantity."},
    {MessageId::CantReadFile, "Can't read file '%1'."},
    {MessageId::CantOperateMultipleSentence, "Can't operate with this multiple sentence."},
    {MessageId::InfoitemSelectedThroughSide, "Infoitem selected because its side is selected."},
    {MessageId::MomentFormatShortcutThursday, "Thu"},
    {MessageId::LineLabel, "Line: "},
    {MessageId::BraceMisplaced, "Brace by this word not properly placed."},
    {MessageId::MomentFormatShortcutMonday, "Mon"},
    {MessageId::MacroDescriptionWithoutSequence,
     "Can't put a description to a macro without sequence."},
    {MessageId::MomentFormatShortcutTuesday, "Tue"},
    {MessageId::LongWordsTruncated, "Word or words with more than 255 characters truncated."},
    {MessageId::WordsRequired, "Words required."},
    {MessageId::ShiftKeyName, "Shift+%1"},
    {MessageId::MomentFormatShortcutWednesday, "Wed"},
    {MessageId::UnknownIniData, "Unknown data in 'Tavlo.ini'.\n"
                                "Please accept or modify the default settings."},
    {MessageId::PartNameFinalMoment, "Final moment"},
    {MessageId::PartNameInitialMoment, "Initial moment"},
    {MessageId::SeveralConceptsSelected, "Selected more than one concept."},
    {MessageId::SeveralObjectsMatch, "More than one object '%1 %2'."},
    {MessageId::NoQuantityLikeThis, "No quantity like this one."},
    {MessageId::NoObjectLikeThis, "No object like this one."},
    {MessageId::AppendAltersOriginal, "To append, do not alter the original text."},
    {MessageId::ConceptNotFound, "%1\n\nConcept not found in the IB."},
    {MessageId::AttributeOrTitleNotFound, "%1\n\nText (attribute or title) not found in the IB."},
    {MessageId::QuantityNotFound, "%1\n\nText (quantity) not found in the IB."},
    {MessageId::ObjectNotFound, "%1\n\nText (object) not found in the IB."},
    {MessageId::CantUnderstandAfterWord, "Can't understand something after this word."},
    {MessageId::NotAMomentPresent, "It was not a moment format or a real date-time."},
    {MessageId::CantUnderstandAfterText, "Can't understand something after '%1'."},
    {MessageId::NotAMoment, "It is not a moment format or a real date-time."},
    {MessageId::CantExecuteWithoutFonts, "Can't execute without fonts."},
    {MessageId::QuantityWithUnknownNumber, "Quantity with an unknown number."},
    {MessageId::PartNameObject, "Object"},
    {MessageId::UnknownObjectInNewInfoitem, "Unknown object in a new infoitem."},
    {MessageId::OperatorWithoutPreviousOperand, "Operator without a previous operand."},
    {MessageId::OperatorWithoutNextOperand, "Operator without a next operand."},
    {MessageId::FirstWordMustBe, "The first word must be '%1'."},
    {MessageId::FirstWordMustBeEither, "The first word must be '%1' or '%2'."},
    {MessageId::FirstWordAfterIntervalMustBe, "After the interval, the first word must be '%1'."},
    {MessageId::EmptyWord, "Empty word."},
    {MessageId::PassedViewEnd, "Passed the top/bottom of the view. "},
    {MessageId::CommonFilesFolder, "Program Files\\Common Files"},
    {MessageId::ProcessCanceled, "Process canceled."},
    {MessageId::RedoingProgress, "Redoing..."},
    {MessageId::MomentFormatShortcutSaturday, "Sat"},
    {MessageId::SeparatorWithoutPreviousSentence, "Separator without previous sentence."},
    {MessageId::SeparatorWithoutNextSentence, "Separator without next sentence."},
    {MessageId::CantCopyToClipboard, "Can't copy to the Clipboard."},
    {MessageId::ControlInformationIgnored, "Control information ignored."},
    {MessageId::NoInformation, "No information with this sentence."},
    {MessageId::NoInformationDueToAlias,
     "No information with this sentence due to some following alias."},
    {MessageId::NoMemoryToOpenIb, "Not enough memory to open this IB."},
    {MessageId::NoMemoryToCopy, "Not enough memory to copy."},
    {MessageId::NoMemoryControlInformationIgnored,
     "Not enough memory. Control information ignored."},
    {MessageId::NoObjectNumbered, "No object '%1 %2'."},
    {MessageId::NoWords, "No words."},
    {MessageId::CantUseClipboard, "Can't use the Clipboard."},
    {MessageId::MoreWordsThanRequired, "More words than required."},
    {MessageId::OnlyObjectsCanBeNew, "Only objects can be new."},
    {MessageId::OnlyOneSentenceAllowed,
     "Only one sentence allowed appending, rectifying or evolving."},
    {MessageId::SplitPhraseSuggestion,
     "Suggestion: split the phrase into various sentences related by alias.\n\n"
     "F1: Help"},
    {MessageId::ImportRowCellCount,
     "Error importing file '%1'\n"
     "in line %2:\n\n"
     "This line has %3 data and belongs to table '%4' which has %5 columns.\n\n"
     "IB not modified."},
    {MessageId::ImportTableWithoutColumns, "Error importing file '%1'\n"
                                           "in line %2:\n\n"
                                           "Table '%3' without columns.\n\n"
                                           "IB not modified."},
    {MessageId::ImportTableWithoutData, "Error importing file '%1'\n"
                                        "in line %2:\n\n"
                                        "Table '%3' without data.\n\n"
                                        "IB not modified."},
    {MessageId::ImportSeparatorAfterTableName,
     "Error importing file '%1'\n"
     "in line %2:\n\n"
     "Column separator character after table name (%3) not allowed.\n\n"
     "IB not modified."},
    {MessageId::PartNameTitle, "Title"},
    {MessageId::UnknownTitleInNewInfoitem, "Unknown title in a new infoitem."},
    {MessageId::UnknownEntityForNewObject, "Can't create object with unknown entity: %1"},
    {MessageId::PartNameVerb, "Verb"},
    {MessageId::FileFilterTavlo, "Tavlo (see *.tvl)"},
    {MessageId::FileFilterAll, "Tavlo (see all)"},
    {MessageId::MomentFormatShortcutFriday, "Fri"},
    {MessageId::HelpPrompt, "Press F1 or Shift+F1 to get help"},
    {MessageId::HelpLaunchFailed, "Failed to launch help."},
};

// Runs at compile time. adjacent_find looks for the first neighbouring pair whose first id is not
// below the second, so both a swapped pair and a repeated id make the result false.
constexpr bool isStrictlyIncreasing(const Entry* first, const Entry* last) {
    return std::adjacent_find(first, last,
                              [](const Entry& a, const Entry& b) { return a.id >= b.id; }) == last;
}

// A new message must be inserted at the position of its id's value. Otherwise the build stops
// here, instead of lookups quietly missing the entry.
static_assert(isStrictlyIncreasing(std::begin(kMessages), std::end(kMessages)),
              "the message table must be sorted by number without repeats");

} // namespace

std::string_view messageText(MessageId id) {
    // lower_bound returns the first entry whose id is not below the key. This is correct only
    // because the assertion above guarantees a strictly increasing table.
    const auto* it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                                      [](const Entry& e, MessageId key) { return e.id < key; });
    // The id must be compared as well as the end, because for a missing key lower_bound lands on
    // the next larger id.
    if (it == std::end(kMessages) || it->id != id) {
        // An empty view here means that message formats nothing and returns an empty string. A
        // missing id and an empty text therefore give the same result.
        return {};
    }
    return it->text;
}

// Copies the text byte by byte. A '%' followed by a digit from 1 to 9 is a placeholder for the
// argument with that number, counted from 1.
std::string formatMessage(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    // The reserve covers only the text itself, so arguments longer than their two-character
    // placeholders grow the string further.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit is read, so '%10' is the first argument followed by '0'. A '%' before
        // anything but 1..9, including '%0', '%%' and a trailing '%', is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // Example: "No object '%1 %2'." with {"car", "3"} gives n 0 and then 1, and yields "No
            // object 'car 3'.".
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            // A placeholder beyond the arguments given vanishes: both of its characters are
            // dropped and nothing is inserted in their place.
            if (n < args.size()) {
                // The argument is inserted verbatim and never rescanned, so a '%1' inside an
                // argument stays literal in the output.
                out += *(args.begin() + n);
            }
            // Skips the digit along with the '%', whether or not an argument was inserted, so the
            // loop resumes after the placeholder.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The arguments fill the placeholders of the id's text in order. Placeholders without an argument
// vanish, arguments beyond the highest placeholder are ignored, and an unknown id gives an empty
// string.
std::string message(MessageId id, std::initializer_list<std::string_view> args) {
    return formatMessage(messageText(id), args);
}

} // namespace tavlo
