#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// What was entered in one box of the phrase bar, newest first, with the entry the
// box shows. Position 0 is the empty text, 1 the newest entry.
//
// The Tell me box's history also reaches back into the phrase log (one phrase a
// line, oldest first): older phrases are read from it lazily, ten at a time, when
// the user pages past the oldest entry in memory, and the phrases entered during
// this run are appended to it once, at exit. The log is never rewritten.
class PhraseHistory {
public:
    PhraseHistory() = default;
    // A history backed by the phrase log at `logPath`.
    explicit PhraseHistory(std::filesystem::path logPath) : logPath_(std::move(logPath)) {}

    int position() const { return position_; }
    const std::vector<std::string>& entries() const { return entries_; }
    // The text of the entry shown (empty at position 0).
    std::string shown() const;

    // Adds a text entered in the box: nothing when the box shows that very entry;
    // otherwise it becomes the newest entry and is shown.
    void add(std::string_view text);
    // Puts a text at the front, shows it, and drops the next entry when it equals it.
    void pushFront(std::string_view text);

    // Shows the next older entry, loading older phrases from the log when needed.
    // False (position unchanged) when there is none.
    bool older();
    // Shows the next newer entry, or the empty text from the newest one. False at
    // position 0.
    bool newer();

    // Reads up to `count` more phrases from the log, going back in time; returns
    // whether any was taken. A missing or unreadable log gives none.
    bool loadFromLog(std::size_t count = 10);
    // Appends the phrases entered during this run to the log, oldest first. False
    // when they could not be written.
    bool appendToLog() const;

    std::size_t loadedCount() const { return loadedCount_; }

private:
    std::filesystem::path logPath_;
    std::vector<std::string> entries_;
    int position_ = 0;
    std::size_t loadedCount_ = 0; // entries at the old end that came from the log
};

} // namespace tavlo
