#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// How the core talks to the user. The core never opens a window: whatever it must
// ask or say goes through this interface. The desktop program answers with real
// dialogs, tavlo-cli with the terminal and its flags, tests with scripted answers.

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
enum class Icon { None, Information, Question, Exclamation, Error };

// A progress window opened for a long operation; closed when destroyed.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Advances the bar by `amount` (possibly 0). When the window is cancellable it
    // first lets the user act; returns true only when the user asked to cancel and
    // confirmed it.
    virtual bool step(int amount) = 0;
};

class UserPort {
public:
    virtual ~UserPort() = default;

    // Asks a question and waits for the answer; `defaultAnswer` is the button
    // chosen by Return.
    virtual Answer ask(std::string_view text, Buttons buttons, Icon icon, Answer defaultAnswer) = 0;

    // Shows a message and waits until the user has read it.
    virtual void showMessage(std::string_view text, Icon icon) = 0;

    // Shows a transient message in the status bar; an empty text restores the idle
    // text.
    virtual void postStatusMessage(std::string_view text) = 0;

    // Opens a progress window with a caption and a range (0 hides the bar); a
    // window that is not cancellable hides its Cancel button.
    virtual std::unique_ptr<ProgressWindow> openProgress(std::string_view caption, int range,
                                                         bool cancellable) = 0;

    // Lets the user choose how each sentence of a phrase is understood. `sentences`
    // holds, in phrase order, the analyses of each sentence as the texts to show
    // (the first one is preselected). Returns the chosen analysis of each sentence
    // (0-based), or nothing when the user cancelled.
    virtual std::optional<std::vector<int>>
    chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) = 0;
};

} // namespace tavlo
