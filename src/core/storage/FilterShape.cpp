#include "storage/FilterShape.h"

#include <array>
#include <charconv>
#include <limits>

namespace tavlo::storage::detail {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A character that goes on a name or a number, as SQLite's tokenizer sees it.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) {
            return false;
        }
    }
    return true;
}

// Reserved words after which a minus is a sign and a "(" opens no function call.
// None of them can be a column name, so a minus after any other word subtracts.
bool isOperatorWord(std::string_view word) {
    static constexpr std::array<std::string_view, 10> kWords = {
        "and", "or", "not", "between", "in", "is", "case", "when", "then", "else"};
    for (std::string_view known : kWords) {
        if (equalsIgnoringCase(word, known)) {
            return true;
        }
    }
    return false;
}

class Shaper {
public:
    explicit Shaper(std::string_view filter) : in_(filter) {}

    // Fills `shape`; false when the filter must stay as it is.
    bool run(FilterShape& shape) {
        out_ = &shape;
        while (at_ < in_.size()) {
            char c = in_[at_];
            std::size_t blankEnd = skipBlank(at_);
            if (blankEnd > at_) {
                copyTo(blankEnd); // blanks and comments change nothing around them
            } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
                copyTo(quotedEnd(at_));
                afterOperand_ = true;
            } else if (c == '?' || c == ':' || c == '@' || c == '#' || c == '$' || c == '\0') {
                // Parameters of the filter's own would be numbered among ours; SQLite
                // reads nothing after a zero byte.
                return false;
            } else if (isDigit(c) || (c == '.' && !afterOperand_ && startsNumber(at_))) {
                number(at_);
            } else if (c == '-' && !afterOperand_ && startsNumber(at_ + 1)) {
                number(at_ + 1);
            } else if (isNameChar(c)) {
                if (!word()) {
                    return false;
                }
            } else if (c == '.') {
                // A qualified name: what follows the dot is a name, even if it is digits.
                std::size_t end = at_ + 1;
                while (end < in_.size() && isNameChar(in_[end])) {
                    ++end;
                }
                copyTo(end);
                afterOperand_ = true;
            } else {
                copyTo(at_ + 1);
                afterOperand_ = c == ')';
            }
        }
        return true;
    }

private:
    bool startsNumber(std::size_t i) const {
        return i < in_.size() &&
               (isDigit(in_[i]) || (in_[i] == '.' && i + 1 < in_.size() && isDigit(in_[i + 1])));
    }

    // Past the blanks and comments from `i` on.
    std::size_t skipBlank(std::size_t i) const {
        while (i < in_.size()) {
            if (isSpace(in_[i])) {
                ++i;
            } else if (in_.substr(i, 2) == "--") {
                std::size_t end = in_.find('\n', i);
                i = end == std::string_view::npos ? in_.size() : end + 1;
            } else if (in_.substr(i, 2) == "/*") {
                std::size_t end = in_.find("*/", i + 2);
                i = end == std::string_view::npos ? in_.size() : end + 2;
            } else {
                break;
            }
        }
        return i;
    }

    // Past a quoted text or name that starts at `i`; a doubled quote stands for itself.
    std::size_t quotedEnd(std::size_t i) const {
        char close = in_[i] == '[' ? ']' : in_[i];
        for (std::size_t j = i + 1; j < in_.size(); ++j) {
            if (in_[j] == close) {
                if (close != ']' && j + 1 < in_.size() && in_[j + 1] == close) {
                    ++j;
                    continue;
                }
                return j + 1;
            }
        }
        return in_.size();
    }

    // A number whose digits start at `digits` (after its minus when at_ < digits).
    void number(std::size_t digits) {
        std::size_t i = digits;
        bool real = false;
        auto skipDigits = [&] {
            while (i < in_.size() && isDigit(in_[i])) {
                ++i;
            }
        };
        skipDigits();
        if (i < in_.size() && in_[i] == '.') {
            real = true;
            ++i;
            skipDigits();
        }
        if (i < in_.size() && (in_[i] == 'e' || in_[i] == 'E')) {
            std::size_t e = i + 1;
            if (e < in_.size() && (in_[e] == '+' || in_[e] == '-')) {
                ++e;
            }
            if (e < in_.size() && isDigit(in_[e])) {
                real = true;
                i = e;
                skipDigits();
            }
        }
        // Name characters or a second point right after the number make it something
        // else (a hexadecimal number, a malformed token): it stays as written.
        bool clean = i == in_.size() || (!isNameChar(in_[i]) && in_[i] != '.');
        FilterLiteral literal{std::string(in_.substr(at_, i - at_)), real, 0};
        if (clean &&
            (real || integerValue(in_.substr(digits, i - digits), at_ < digits, literal.integer))) {
            out_->text += '?';
            out_->literals.push_back(std::move(literal));
            at_ = i;
        } else {
            while (i < in_.size() && (isNameChar(in_[i]) || in_[i] == '.')) {
                ++i;
            }
            copyTo(i);
        }
        afterOperand_ = true;
    }

    // The value SQLite gives the literal, when it is a 64-bit integer (a larger one
    // becomes a real there, so it stays in the text).
    static bool integerValue(std::string_view digits, bool negative, std::int64_t& value) {
        std::uint64_t magnitude = 0;
        auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            return false;
        }
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (magnitude <= kMax) {
            value = negative ? -static_cast<std::int64_t>(magnitude)
                             : static_cast<std::int64_t>(magnitude);
            return true;
        }
        if (negative && magnitude == kMax + 1) {
            value = std::numeric_limits<std::int64_t>::min();
            return true;
        }
        return false;
    }

    // A name or a keyword; false when it makes the filter stay as it is: a subquery
    // (where "Order By 1" means a column) or a function call (likelihood() wants a
    // literal, CAST a type with numbers in it).
    bool word() {
        std::size_t end = at_;
        while (end < in_.size() && isNameChar(in_[end])) {
            ++end;
        }
        std::string_view name = in_.substr(at_, end - at_);
        copyTo(end);
        bool operatorWord = isOperatorWord(name);
        std::size_t next = skipBlank(end);
        if (equalsIgnoringCase(name, "select") ||
            (!operatorWord && next < in_.size() && in_[next] == '(')) {
            return false;
        }
        afterOperand_ = !operatorWord;
        return true;
    }

    void copyTo(std::size_t end) {
        out_->text.append(in_.substr(at_, end - at_));
        at_ = end;
    }

    std::string_view in_;
    std::size_t at_ = 0;
    // Whether the last token ends an operand (a name, a value, a closing
    // parenthesis), so that a minus after it subtracts.
    bool afterOperand_ = false;
    FilterShape* out_ = nullptr;
};

} // namespace

FilterShape shapeFilter(std::string_view filter) {
    FilterShape shape;
    if (!Shaper(filter).run(shape)) {
        return FilterShape{std::string(filter), {}};
    }
    return shape;
}

} // namespace tavlo::storage::detail
