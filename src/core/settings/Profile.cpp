/*
 * Holds the settings file as its lines, grouped into sections, keeping each line's original text
 * so that writing reproduces whatever was not changed. load reads the bytes and parse splits them
 * into sections and key lines, with a map per section from folded key to first line and a map from
 * folded section name to first section. Each write or delete runs prepareChange first, which
 * reloads the file unless a batch is open, then edits the lines. It ends with finishChange, which
 * stores the whole serialised text, or reloads on failure so that memory again matches the disk.
 */
#include "settings/Profile.h"

#include "model/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

// The characters trimmed from names and values; '\n' is not among them because lines are already
// split on it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Lower-cases ASCII letters only; every other byte passes unchanged, so non-ASCII letters of
// different case stay different keys.
std::string fold(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool enclosedInQuotes(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// Drops exactly one pair: a value written as ""a"" reads as "a", while a value with a quote at one
// end only is kept whole.
std::string_view unquote(std::string_view value) {
    return enclosedInQuotes(value) ? value.substr(1, value.size() - 2) : value;
}

// Quotes keep blanks at the ends and a pair of quotes that belongs to the value.
std::string quoteForFile(std::string_view value) {
    // For example, the value " a" is written as " a" in quotes, and the value "a" is written as
    // ""a"", which unquote turns back into "a"; an empty value needs no quotes.
    const bool quote = !value.empty() &&
                       (isBlank(value.front()) || isBlank(value.back()) || enclosedInQuotes(value));
    return quote ? "\"" + std::string(value) + "\"" : std::string(value);
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool hasBlankEnds(std::string_view text) {
    return trim(text).size() != text.size();
}

// A name that would read back differently is refused: blanks at the ends would be trimmed and a
// ']' would end the header early.
bool isValidSectionName(std::string_view name) {
    return !name.empty() && !hasLineBreak(name) && !hasBlankEnds(name) &&
           name.find(']') == std::string_view::npos;
}

// A key is refused for the same reasons, and also when it starts with '[' or ';', because parse
// would then take the line for a header or a comment.
bool isValidKey(std::string_view key) {
    return !key.empty() && !hasLineBreak(key) && !hasBlankEnds(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

// write may take fewer bytes than asked, so this loops until all are out; a call interrupted by a
// signal is retried.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the
// file's own data is already synced then, so this is only done as well as it can.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Profile::Profile(std::filesystem::path path) : path_(std::move(path)) {
    load();
}

std::filesystem::path Profile::configFolder() {
    // An empty TAVLO_CONFIG_DIR counts as unset.
    if (const char* dir = std::getenv("TAVLO_CONFIG_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    // XDG_CONFIG_HOME counts only when it is an absolute path.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "Tavlo";
    }
    std::filesystem::path home;
    // Without HOME the password database supplies the home folder; if that fails too, home stays
    // empty and the result is the relative path .config/Tavlo.
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    return home / ".config" / "Tavlo";
}

std::filesystem::path Profile::defaultPath() {
    return configFolder() / "Tavlo.ini";
}

void Profile::load() {
    unreadable_ = false;
    std::string bytes;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, or a path through something that is not a folder, gives an empty profile
        // that may still be written; any other open failure, such as a permission error, marks it
        // unreadable.
        unreadable_ = errno != ENOENT && errno != ENOTDIR;
    } else {
        struct stat st {};
        // Anything but a regular file at the path, such as a folder, is marked unreadable and
        // never read as settings.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            unreadable_ = true;
        }
        char buffer[65536];
        // EINTR repeats the read; any other error sets unreadable_, which ends the loop.
        while (!unreadable_) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) {
                break;
            }
            if (n < 0) {
                unreadable_ = errno != EINTR;
                continue;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    // Partly read contents are discarded, so an unreadable file parses as empty rather than
    // half-read.
    if (unreadable_) {
        bytes.clear();
    }
    parse(utf8::fromFileBytes(bytes));
}

void Profile::parse(std::string_view text) {
    // Editors on Windows may start a UTF-8 file with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Section 0 is the unnamed one that takes the lines before the first header; it never enters
    // sectionIndex_, so findSection cannot reach it.
    sections_.assign(1, Section{});
    sectionIndex_.clear();
    while (!text.empty()) {
        // When no '\n' follows, find gives npos and the min makes the rest of the text the last
        // line; the min on the next line keeps end + 1 from running past the end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        const std::string_view trimmed = trim(raw);
        if (trimmed.starts_with('[')) {
            // The name runs up to the first ']', or to the end when there is none, because npos -
            // 1 as a length takes the rest. For example, "[Barras] ; x" gives "Barras".
            const std::string_view name = trim(trimmed.substr(1, trimmed.find(']') - 1));
            // try_emplace keeps the first section of a name; a later duplicate header still gets
            // its own Section, whose lines are written back but never found.
            sectionIndex_.try_emplace(fold(name), sections_.size());
            sections_.push_back(Section{std::string(raw), true, {}, {}});
            continue;
        }
        Line line{std::string(raw), false, {}, {}};
        const std::size_t equals = raw.find('=');
        // A ';' comment is never a key even when it holds '='; a line like "=x" still counts as a
        // key line, with the key "".
        if (equals != std::string_view::npos && !trimmed.starts_with(';')) {
            line.isKey = true;
            // Both parts are trimmed and the value is then unquoted: "  Precision = 3 " gives key
            // "precision" and value "3".
            line.key = fold(trim(raw.substr(0, equals)));
            line.value = unquote(trim(raw.substr(equals + 1)));
        }
        sections_.back().lines.push_back(std::move(line));
    }
    for (Section& section : sections_) {
        indexKeys(section);
    }
}

// Rebuilt after lines are erased because the indices behind them shift; try_emplace keeps the
// first line of a repeated key.
void Profile::indexKeys(Section& section) {
    section.keys.clear();
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        if (section.lines[i].isKey) {
            section.keys.try_emplace(section.lines[i].key, i);
        }
    }
}

Profile::Section* Profile::findSection(std::string_view name) {
    const auto it = sectionIndex_.find(fold(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const Profile::Section* Profile::findSection(std::string_view name) const {
    // The const overload reuses the mutable lookup, which only searches.
    return const_cast<Profile*>(this)->findSection(name);
}

std::string Profile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    if (const Section* s = findSection(section)) {
        if (const auto it = s->keys.find(fold(key)); it != s->keys.end()) {
            return s->lines[it->second].value;
        }
    }
    return std::string(defaultValue);
}

int Profile::readInt(std::string_view section, std::string_view key, int defaultValue) const {
    const Section* s = findSection(section);
    // The presence check is separate because readString cannot tell a missing key from an empty
    // value; a present key without digits reads as 0.
    if (s == nullptr || s->keys.find(fold(key)) == s->keys.end()) {
        return defaultValue;
    }
    const std::string value = readString(section, key, {});
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing past the 32-bit range.
    constexpr std::int64_t kLimit = std::int64_t{INT_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Capping each step at INT_MAX + 1 keeps the product from overflowing and still lets
        // "-2147483648" reach INT_MIN. For example, "99999999999" stops at 2147483648 and clamps
        // to INT_MAX, and "12abc" reads as 12.
        magnitude = std::min(kLimit, magnitude * 10 + (value[i] - '0'));
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(number, INT_MIN, INT_MAX));
}

bool Profile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    if (!isValidSectionName(section) || !isValidKey(key) || hasLineBreak(value) ||
        !prepareChange()) {
        return false;
    }
    Section* s = findSection(section);
    if (s == nullptr) {
        // A new section goes after every existing line, with only its header at first.
        sectionIndex_.try_emplace(fold(section), sections_.size());
        sections_.push_back(Section{"[" + std::string(section) + "]", true, {}, {}});
        s = &sections_.back();
    }
    // The stored value is the unquoted one, just as parse would read it back from the quoted text.
    Line line{std::string(key) + "=" + quoteForFile(value), true, fold(key), std::string(value)};
    if (const auto it = s->keys.find(line.key); it != s->keys.end()) {
        // Replacing keeps the line's index, so the key map stays right; later duplicate lines of
        // the key are left untouched.
        s->lines[it->second] = std::move(line);
    } else {
        // After the last key line, so that blank lines and comments that close the
        // section stay where they are. Every key line lies before this place, so
        // the index stays right.
        const auto lastKey =
            std::find_if(s->lines.rbegin(), s->lines.rend(), [](const Line& l) { return l.isKey; });
        // rend() - lastKey is one past the index of the last key line, or 0 when there is none,
        // which puts the key right under the header. For example, with lines key, key, blank,
        // comment, lastKey is at index 1 and place is 2.
        const auto place = static_cast<std::size_t>(s->lines.rend() - lastKey);
        s->keys.emplace(line.key, place);
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(place), std::move(line));
    }
    return finishChange();
}

bool Profile::writeInt(std::string_view section, std::string_view key, int value) {
    return writeString(section, key, std::to_string(value));
}

bool Profile::deleteKey(std::string_view section, std::string_view key) {
    if (!isValidSectionName(section) || !isValidKey(key) || !prepareChange()) {
        return false;
    }
    if (Section* s = findSection(section)) {
        const std::string folded = fold(key);
        // Later duplicates of the key, which the map never pointed to, go as well; the section and
        // its header remain even when left empty.
        std::erase_if(s->lines, [&](const Line& l) { return l.isKey && l.key == folded; });
        indexKeys(*s);
    }
    return finishChange();
}

void Profile::beginBatch() {
    // A second beginBatch during a batch neither reloads nor drops the pending changes.
    if (!batching_) {
        load();
        batching_ = true;
    }
}

bool Profile::commitBatch() {
    // batching_ must be cleared first, or finishChange would return true without writing; outside
    // a batch the call simply writes the current state.
    batching_ = false;
    return finishChange();
}

bool Profile::prepareChange() {
    if (!batching_) {
        load();
    }
    // Fails for an unreadable file, because writing would replace contents that were never read.
    return !unreadable_;
}

bool Profile::finishChange() {
    // Inside a batch every change reports success; whether it reaches the disk is known only at
    // commitBatch.
    if (batching_) {
        return true;
    }
    const bool stored = !unreadable_ && store(serialise());
    if (!stored) {
        // Reloading discards the in-memory edits, so the object again matches the file.
        load();
    }
    return stored;
}

std::string Profile::serialise() const {
    std::string out;
    for (const Section& section : sections_) {
        // The unnamed leading section has no header line, and headers come out as their raw text,
        // minus the CR of a CR LF line.
        if (section.named) {
            out += section.header;
            out += '\n';
        }
        for (const Line& line : section.lines) {
            out += line.text;
            out += '\n';
        }
    }
    return out;
}

bool Profile::store(const std::string& bytes) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Through a symbolic link the file it names is replaced, not the link.
    fs::path target = path_;
    // weakly_canonical follows the whole chain of links, so the rename lands on the final file and
    // every link stays.
    if (fs::is_symlink(target, ec)) {
        target = fs::weakly_canonical(target, ec);
        if (ec) {
            return false;
        }
    }
    // A new file gets 0644; an existing one keeps all of its mode bits, special bits included.
    // fchmod is not subject to the umask, so the mode is set exactly.
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // The mode bits decide, not access(): the superuser may write anything.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    fs::create_directories(folder, ec);
    if (ec) {
        return false;
    }
    // The temporary file lies in the target's folder so the rename stays on one file system and is
    // atomic; mkstemp fills in the XXXXXX and creates the file exclusively.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // Both the mode and the data are set before the rename, so the target name never shows
    // mkstemp's 0600 mode or unsynced data.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close runs even after a failure, and its own error counts as well.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace tavlo
