#pragma once

#include "model/UserPort.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::test {

// A user port for tests: answers questions from a script and records everything
// the core said. A question the test did not script fails the test.
class TestUserPort : public UserPort {
public:
    struct Question {
        std::string text;
        Buttons buttons;
        Icon icon;
        Answer defaultAnswer;
    };
    struct Message {
        std::string text;
        Icon icon;
    };

    // Queues the answer to the next question asked.
    void scriptAnswer(Answer answer) { answers_.push_back(answer); }
    // Queues the step numbers (1-based, counted over all progress windows) at
    // which the user cancels and confirms it.
    void scriptCancelAtStep(int step) { cancelSteps_.push_back(step); }
    // Queues the user's next choice of analyses (0-based per sentence; nothing
    // cancels). Without a scripted choice the preselected first analyses are taken.
    void scriptChoice(std::optional<std::vector<int>> choice) {
        choices_.push_back(std::move(choice));
    }

    Answer ask(std::string_view text, Buttons buttons, Icon icon, Answer defaultAnswer) override;
    void showMessage(std::string_view text, Icon icon) override;
    void postStatusMessage(std::string_view text) override;
    std::unique_ptr<ProgressWindow> openProgress(std::string_view caption, int range,
                                                 bool cancellable) override;
    std::optional<std::vector<int>>
    chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) override;

    const std::vector<Question>& questions() const { return questions_; }
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<std::string>& statusMessages() const { return status_; }
    const std::vector<std::string>& progressCaptions() const { return progressCaptions_; }
    int stepsTaken() const { return steps_; }
    // The analyses offered at each choice, in order.
    const std::vector<std::vector<std::vector<std::string>>>& offeredAnalyses() const {
        return offered_;
    }

    // True when every scripted answer was used.
    bool scriptDone() const { return answers_.empty(); }

private:
    friend class TestProgressWindow;

    std::deque<Answer> answers_;
    std::deque<int> cancelSteps_;
    std::deque<std::optional<std::vector<int>>> choices_;
    std::vector<std::vector<std::vector<std::string>>> offered_;
    std::vector<Question> questions_;
    std::vector<Message> messages_;
    std::vector<std::string> status_;
    std::vector<std::string> progressCaptions_;
    int steps_ = 0;
};

} // namespace tavlo::test
