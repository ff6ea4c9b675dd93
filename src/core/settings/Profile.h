#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavlo {

// The settings file (Tavlo.ini): sections of "key=value" lines, read and written
// the way the classic profile functions do, so that a file brought from Windows
// reads back unchanged.
//
// Reading: sections and keys are compared without regard to ASCII case; a value is
// the rest of its line after the first "=", blanks around it trimmed and one pair
// of enclosing double quotes dropped; there is no escaping. When a section or a key
// appears twice, the first one counts. Lines before the first section, comments
// (";"), lines without "=" and anything else unknown never match a key but are kept
// when the file is written. CR LF and LF are accepted; valid UTF-8 is read as it
// is, anything else as Windows-1252.
//
// Writing: every change rewrites the whole file through a temporary file in the
// same folder (synced, then renamed over), so the file on disk is always either the
// old or the new one; it is written as UTF-8 with LF. A change that does not reach
// the disk returns false and leaves both the file and this object as they were.
// A file whose mode has no owner-write bit is treated as read-only. Between
// beginBatch() and commitBatch() changes stay in memory and the file is written
// once at the commit.
class Profile {
public:
    // Reads the file at `path`; a missing file reads as empty. A file that exists
    // but cannot be read reads as empty too, and then refuses every change so that
    // its contents are never replaced.
    explicit Profile(std::filesystem::path path);

    // The folder for the program's own files: $TAVLO_CONFIG_DIR when set, else
    // $XDG_CONFIG_HOME/Tavlo, else ~/.config/Tavlo.
    static std::filesystem::path configFolder();
    // Tavlo.ini in configFolder().
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return path_; }

    // The value of a key, or `defaultValue` when the section or the key is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The leading decimal number of the value (blanks skipped, optional sign,
    // saturated to the 32-bit range; 0 when there is no digit), or `defaultValue`
    // when the key is missing.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Sets a key: the first line of the key is replaced; a missing key goes after
    // the last key of its section, a missing section at the end of the file. A value
    // with blanks at either end, or one enclosed in double quotes, is written in
    // quotes so that it reads back the same. Fails for text a line cannot hold (a
    // line break; a key with "=" or blanks at its ends; a section name with "]").
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeInt(std::string_view section, std::string_view key, int value);
    // Removes every line of the key in its section; a missing key is no error.
    bool deleteKey(std::string_view section, std::string_view key);

    // Defers writing the file until commitBatch(). The file is read again first, so
    // that the changes apply to what it holds now.
    void beginBatch();
    // Writes the file once with every change since beginBatch(); on failure the
    // changes are dropped and false is returned.
    bool commitBatch();

private:
    struct Line {
        std::string text;   // as it stands in the file
        bool isKey = false; // a "key=value" line
        std::string key;    // for key lines: the key, folded to lower case
        std::string value;  // for key lines: the value as read
    };
    struct Section {
        std::string header;                                // empty for the lines before any section
        bool named = false;                                // false for the lines before any section
        std::vector<Line> lines;                           // the lines after the header
        std::unordered_map<std::string, std::size_t> keys; // folded key -> first line of it
    };

    void load();
    void parse(std::string_view text);
    void indexKeys(Section& section);
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    std::string serialise() const;
    bool prepareChange();
    bool finishChange();
    bool store(const std::string& bytes) const;

    std::filesystem::path path_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_; // folded name -> first section
    bool unreadable_ = false;
    bool batching_ = false;
};

} // namespace tavlo
