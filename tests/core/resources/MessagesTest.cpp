/*
 * Checks the message table and its formatter. messageText gives the stored text of a MessageId, or
 * an empty view for a number with no entry. formatMessage fills %1 to %9 placeholders from a list
 * of arguments, and message looks up and fills in one call. Text cases are compared byte for byte.
 * Format cases go through a helper that turns a vector into the initializer list that
 * formatMessage takes.
 */
#include "resources/Messages.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {
namespace {

// One table entry to check. name labels a failed comparison, and expected is compared with the
// whole returned text, so a stray or missing blank fails.
struct TextCase {
    const char* name;
    MessageId id;
    std::string_view expected;
};

// Texts whose exact characters are easy to get wrong: newlines, tabs, backslashes,
// quotes, leading and trailing blanks, non-ASCII letters and spellings kept as written.
TEST(MessagesTest, TextsStandCharacterForCharacter) {
    // In the inverted question mark case, the UTF-8 bytes end one literal and the sentence starts
    // another. A hex escape takes every hex digit after it, so without the break it would swallow
    // the D that follows.
    const std::vector<TextCase> cases = {
        {"newline", MessageId::UnknownIniData,
         "Unknown data in 'Tavlo.ini'.\nPlease accept or modify the default settings."},
        {"newlines and leading blanks", MessageId::WelcomeClockCheck,
         "The date-time in your computer is:\n"
         "\n"
         " %1.\n"
         "\n"
         "If this is not true, please fix it before continuing, from\n"
         " the Date & Time page of the system settings\n"
         " (or with 'timedatectl' in a terminal)."},
        {"leading blank", MessageId::JumpedForwardToLastSave,
         " IB jumped forward to the last time you saved: %1."},
        {"spelling kept", MessageId::CompactingSuccessful, "Compacting succesful."},
        {"blank before newline", MessageId::ConfirmDropPendingRedo,
         "Pending undone changes will be lost. \nOk ?"},
        {"trailing blank", MessageId::PassedViewEnd, "Passed the top/bottom of the view. "},
        {"three blanks inside", MessageId::AnalysingProgress,
         "Analysing...   (this could take too much time)"},
        {"tab before the shortcut", MessageId::MenuFinishMacro, "Finish this macro...\tCtrl+F1"},
        {"one backslash", MessageId::CommonFilesFolder, "Program Files\\Common Files"},
        {"one double quote", MessageId::DefaultTextDelimiter, "\""},
        {"inverted question mark in UTF-8", MessageId::ConvertFromVersion42,
         "This IB is in Tavlo 4.2 format.\n\n\xC2\xBF"
         "Do you want to convert it to Tavlo 4.4 format?\n\n"
         "It is recommended that you make a backup copy first."},
        {"first special word default", MessageId::DefaultTextWildcard, "*"},
        {"last special word default", MessageId::DefaultAnd, "and"},
        {"weekday shortcut", MessageId::MomentFormatShortcutSunday, "Sun"},
        {"idle status text", MessageId::HelpPrompt, "Press F1 or Shift+F1 to get help"},
        {"last entry", MessageId::HelpLaunchFailed, "Failed to launch help."},
        {"first entry", MessageId::InitialMomentAfterFinal,
         "Initial moment must be before or same as final moment."},
    };
    for (const auto& c : cases) {
        // The streamed name tells which entry failed, since all cases share one EXPECT line.
        EXPECT_EQ(messageText(c.id), c.expected) << c.name;
    }
}

TEST(MessagesTest, NumbersOutsideTheTableHaveNoText) {
    // Negative numbers, zero and numbers between or beyond the entries all give an empty text, not
    // a neighbouring entry's.
    for (int n : {-1, 0, 399, 403, 626, 57344, 61704, 70000}) {
        EXPECT_TRUE(messageText(static_cast<MessageId>(n)).empty()) << n;
    }
}

struct FormatCase {
    const char* name;
    std::string_view text;
    std::vector<std::string_view> args;
    std::string expected;
};

std::string formatWith(std::string_view text, const std::vector<std::string_view>& args) {
    // formatMessage takes an initializer list; spell out the counts the cases use.
    switch (args.size()) {
    case 0:
        // An empty list leaves every placeholder with nothing to put in, as the "no arguments at
        // all" case shows.
        return formatMessage(text, {});
    case 1:
        return formatMessage(text, {args[0]});
    case 2:
        return formatMessage(text, {args[0], args[1]});
    case 9:
        return formatMessage(text, {args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                                    args[7], args[8]});
    default:
        // A count with no branch records a failure and returns an empty string. A new case with
        // another count then fails here, rather than being compared against a result built from
        // the wrong arguments.
        ADD_FAILURE() << "no case for " << args.size() << " arguments";
        return {};
    }
}

TEST(MessagesTest, FormatReplacesPositionalPlaceholders) {
    // Nine arguments fill every placeholder from %1 to %9, so the reversed pattern gives
    // ihgfedcba.
    const std::vector<std::string_view> nine = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // Only a % followed by one digit from 1 to 9 is replaced. In %%1 the first % is kept and %1
    // becomes x; %10 becomes x0; %0, %a and a trailing % stay as written. A placeholder past the
    // last argument gives nothing. An argument is inserted once and not scanned again, so the %2
    // inside it survives.
    const std::vector<FormatCase> cases = {
        {"in order", "%1 and %2", {"x", "y"}, "x and y"},
        {"out of order", "%2 before %1", {"x", "y"}, "y before x"},
        {"all nine reversed", "%9%8%7%6%5%4%3%2%1", nine, "ihgfedcba"},
        {"repeated", "%1-%1", {"x"}, "x-x"},
        {"missing argument is empty", "[%1|%3]", {"x", "y"}, "[x|]"},
        {"no arguments at all", "No word matches '%1'.", {}, "No word matches ''."},
        {"lone percent", "%", {"x"}, "%"},
        {"percent zero kept", "%0", {"x"}, "%0"},
        {"percent at the end", "100%", {"x"}, "100%"},
        {"double percent", "%%1", {"x"}, "%x"},
        {"one digit only", "%10", {"x"}, "x0"},
        {"letter after percent", "%a", {"x"}, "%a"},
        {"argument not expanded again", "%1", {"%2", "y"}, "%2"},
        {"UTF-8 argument", "'%1'", {"\xC3\xB1u"}, "'\xC3\xB1u'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatWith(c.text, c.args), c.expected) << c.name;
    }
}

TEST(MessagesTest, MessageLooksUpAndFormats) {
    // The result is the stored text with the file name, the line and the table name put into its
    // placeholders. The last call shows that the argument list may be left out.
    EXPECT_EQ(message(MessageId::ImportTableWithoutData, {"data.txt", "7", "Cars"}),
              "Error importing file 'data.txt'\nin line 7:\n\nTable 'Cars' without data.\n\n"
              "IB not modified.");
    EXPECT_EQ(message(MessageId::ShiftKeyName, {"F2"}), "Shift+F2");
    EXPECT_EQ(message(MessageId::ProcessCanceled), "Process canceled.");
}

} // namespace
} // namespace tavlo
