/*
 * Implements the scripted user port. ask and chooseAnalyses record what they were offered and then
 * take the next scripted entry from the front of their queues. Every progress window opened shares
 * the port's step counter and its list of cancel steps, so step numbers run on across windows.
 * Messages, status texts and progress captions are only recorded.
 */
#include "support/TestUserPort.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavlo::test {

class TestProgressWindow : public ProgressWindow {
public:
    TestProgressWindow(TestUserPort& port, bool cancellable)
        : port_(port), cancellable_(cancellable) {}

    // Each step of any window raises the shared count; a matching scripted step is removed so it
    // fires once. It cancels only a cancellable window. With cancelSteps_ {3}, steps 1 and 2
    // return false and step 3 returns true, or false on a window that cannot be cancelled, since
    // the entry is used up either way.
    bool step(int /*amount*/) override {
        const int n = ++port_.steps_;
        auto& pending = port_.cancelSteps_;
        const auto it = std::find(pending.begin(), pending.end(), n);
        if (it == pending.end()) {
            return false;
        }
        pending.erase(it);
        return cancellable_;
    }

private:
    TestUserPort& port_;
    bool cancellable_;
};

Answer TestUserPort::ask(std::string_view text, Buttons buttons, Icon icon, Answer defaultAnswer) {
    questions_.push_back({std::string(text), buttons, icon, defaultAnswer});
    // An unscripted question fails the test but still returns the caller's default, so the code
    // under test can go on.
    if (answers_.empty()) {
        ADD_FAILURE() << "Unscripted question: " << text;
        return defaultAnswer;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void TestUserPort::showMessage(std::string_view text, Icon icon) {
    messages_.push_back({std::string(text), icon});
}

void TestUserPort::postStatusMessage(std::string_view text) {
    status_.emplace_back(text);
}

std::unique_ptr<ProgressWindow> TestUserPort::openProgress(std::string_view caption, int /*range*/,
                                                           bool cancellable) {
    progressCaptions_.emplace_back(caption);
    return std::make_unique<TestProgressWindow>(*this, cancellable);
}

std::optional<std::vector<int>>
TestUserPort::chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) {
    offered_.push_back(sentences);
    if (choices_.empty()) {
        // Nothing scripted: index 0 for each sentence, one entry per sentence.
        return std::vector<int>(sentences.size(), 0);
    }
    // An empty optional in the script means the user cancelled; this is read before the value is
    // moved out.
    const bool cancelled = !choices_.front().has_value();
    std::vector<int> picked = cancelled ? std::vector<int>() : std::move(*choices_.front());
    choices_.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return picked;
}

} // namespace tavlo::test
