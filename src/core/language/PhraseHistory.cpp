/*
 * Keeps what was entered in one phrase box, newest first, with a 1-based position that add,
 * pushFront, older and newer move and shown reads; 0 stands for the empty text. New entries go in
 * at the front and phrases read from the log go at the back. So loadedCount_ counts the old end
 * that came from the log, and everything before it was entered during this run, which is what
 * appendToLog writes back.
 */
#include "language/PhraseHistory.h"

#include "model/Utf8.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tavlo {

std::string PhraseHistory::shown() const {
    if (position_ < 1 || position_ > static_cast<int>(entries_.size())) {
        return {};
    }
    return entries_[static_cast<std::size_t>(position_ - 1)];
}

void PhraseHistory::add(std::string_view text) {
    // At position 0 shown() is empty, so the text is added there even when it equals the newest
    // entry.
    if (position_ != 0 && shown() == text) {
        return;
    }
    entries_.insert(entries_.begin(), std::string(text));
    position_ = 1;
}

void PhraseHistory::pushFront(std::string_view text) {
    entries_.insert(entries_.begin(), std::string(text));
    position_ = 1;
    // Index 1 is the former newest entry; when it has the same text, the new copy is dropped
    // again, leaving one.
    if (entries_.size() >= 2 && entries_[0] == entries_[1]) {
        entries_.erase(entries_.begin());
    }
}

bool PhraseHistory::older() {
    if (position_ >= static_cast<int>(entries_.size())) {
        // With three entries in memory and position 3, up to ten log phrases are appended, and the
        // position can then move on to 4.
        if (logPath_.empty() || !loadFromLog()) {
            return false;
        }
    }
    if (position_ >= static_cast<int>(entries_.size())) {
        return false;
    }
    ++position_;
    return true;
}

bool PhraseHistory::newer() {
    if (position_ <= 0) {
        return false;
    }
    --position_;
    return true;
}

bool PhraseHistory::loadFromLog(std::size_t count) {
    if (logPath_.empty()) {
        return false;
    }
    std::ifstream in(logPath_, std::ios::binary);
    if (!in) {
        return false;
    }
    // The log only grows, so reading it whole and walking its lines from the end
    // finds the same lines as reading it backwards.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            lines.emplace_back(bytes.data() + start, bytes.size() - start);
            break;
        }
        lines.emplace_back(bytes.data() + start, end - start);
        start = end + 1;
    }
    std::size_t taken = 0;
    // Lines are counted from the end of the file, and those loaded before are passed over: with 25
    // lines and loadedCount_ 10, the lines at indices 14 down to 5 are taken.
    for (std::size_t skipped = 0; skipped < lines.size() && taken < count; ++skipped) {
        if (skipped < loadedCount_) {
            continue;
        }
        std::string_view line = lines[lines.size() - 1 - skipped];
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        entries_.push_back(utf8::fromFileBytes(line));
        ++taken;
    }
    loadedCount_ += taken;
    return taken > 0;
}

bool PhraseHistory::appendToLog() const {
    const std::size_t fresh = entries_.size() - std::min(loadedCount_, entries_.size());
    if (fresh == 0 || logPath_.empty()) {
        return true;
    }
    std::ofstream out(logPath_, std::ios::binary | std::ios::app);
    if (!out) {
        return false;
    }
    // Counting down from fresh - 1 to 0 writes this run's entries oldest first, which keeps the
    // log's order.
    for (std::size_t i = fresh; i-- > 0;) {
        // A line break inside a phrase would split it into two log lines.
        std::string line = entries_[i];
        for (char& c : line) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        out << line << '\n';
    }
    out.flush();
    return static_cast<bool>(out);
}

} // namespace tavlo
