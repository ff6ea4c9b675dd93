/*
 * Checks Profile, the INI-file reader and writer. Reads follow the classic profile functions:
 * names match without regard to case, blanks are trimmed, one pair of double quotes is stripped,
 * and the first section and key win. Each write re-reads the file, changes only its own lines and
 * writes the file back with LF line ends. Writes refuse text that one line cannot hold and leave a
 * read-only or unreadable file as it was. They can also be gathered into a batch written once. The
 * last test checks where the file lives by default.
 */
#include "settings/Profile.h"

#include "support/TestEnvironment.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavlo {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Replaces the line ends of a fixture written with "\n".
std::string withLineEnd(const std::string& text, const std::string& lineEnd) {
    std::string out;
    for (char c : text) {
        // Each \n becomes lineEnd, so the same fixture runs once with LF and once with CR LF.
        out += c == '\n' ? lineEnd : std::string(1, c);
    }
    return out;
}

// Holds a key before any section, a line with no equals sign, a later duplicate key, a later
// duplicate section, and a header with no closing bracket.
const std::string kReadFixture = "; comment=not a key\n"
                                 "before=any section\n"
                                 "[Alpha]\n"
                                 "  Key1  =  value with blanks  \n"
                                 "KEY2=\"quoted\"\n"
                                 "key3=\"  kept blanks  \"\n"
                                 "key4=''\n"
                                 "key5=\"\n"
                                 "key6=a=b\n"
                                 "no equals sign\n"
                                 "key1=a later duplicate\n"
                                 "  [ alpha ]  \n"
                                 "key7=in a duplicate section\n"
                                 "[Beta]\n"
                                 "empty=\n"
                                 "[Gamma\n"
                                 "open=bracket\n";

TEST(ProfileTest, ReadsValuesAsTheClassicProfileFunctionsDo) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* expected;
    };
    // key3 shows that a pair of double quotes around the whole value is removed after trimming.
    // Single quotes and a lone double quote stay. key7 in the later [ alpha ] section is never
    // reached, because only the first matching section is read.
    const std::vector<Case> cases = {
        {"blanks around key and value are trimmed", "alpha", "key1", "value with blanks"},
        {"case is ignored in section and key", "ALPHA", "Key2", "quoted"},
        {"quotes keep inner blanks", "Alpha", "key3", "  kept blanks  "},
        {"single quotes are part of the value", "Alpha", "key4", "''"},
        {"a lone double quote stays", "Alpha", "key5", "\""},
        {"the first equals sign splits", "Alpha", "key6", "a=b"},
        {"a line without equals sign is no key", "Alpha", "no equals sign", "default"},
        {"a key of a later duplicate section is not seen", "Alpha", "key7", "default"},
        {"an empty value is not the default", "Beta", "empty", ""},
        {"a missing key gives the default", "Beta", "missing", "default"},
        {"a missing section gives the default", "Delta", "key1", "default"},
        {"a comment is no key", "Alpha", "; comment", "default"},
        {"a header without closing bracket names a section", "gamma", "open", "bracket"},
    };
    // Under CR LF, the carriage return must not end up in any name or value.
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        TempDir dir;
        writeFile(dir / "Tavlo.ini", withLineEnd(kReadFixture, lineEnd));
        const Profile profile(dir / "Tavlo.ini");
        for (const Case& c : cases) {
            EXPECT_EQ(profile.readString(c.section, c.key, "default"), c.expected)
                << c.name << (lineEnd == "\n" ? " (LF)" : " (CR LF)");
        }
    }
}

TEST(ProfileTest, ReadsTheLeadingDecimalNumber) {
    struct Case {
        const char* value;
        int expected;
    };
    // Reading skips surrounding quotes and blanks, takes an optional sign and the leading decimal
    // digits, and clamps overflow to INT_MAX or INT_MIN. So 0x10 stops after the 0. A value with
    // no digits gives 0, not the default.
    const std::vector<Case> cases = {
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {"42abc", 42},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"\" 15\"", 15},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    TempDir dir;
    std::string text = "[S]\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Key k<i> holds case i's value, so the default -5 can only come from the key that is
        // missing.
        text += "k" + std::to_string(i) + "=" + cases[i].value + "\n";
    }
    writeFile(dir / "Tavlo.ini", text);
    const Profile profile(dir / "Tavlo.ini");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(profile.readInt("S", "k" + std::to_string(i), -5), cases[i].expected)
            << cases[i].value;
    }
    EXPECT_EQ(profile.readInt("S", "missing", -5), -5);
}

TEST(ProfileTest, SurvivesGarbageNulBytesAndHugeLines) {
    // A fixed seed makes the 100000 random bytes the same on every run.
    std::mt19937 random(7);
    std::string bytes;
    for (int i = 0; i < 100000; ++i) {
        bytes += static_cast<char>(random() & 0xFF);
    }
    bytes += "\n[S]\nk=v\nnul=a";
    // The NUL byte must stay inside the value, so reading must not stop at it.
    bytes += '\0';
    bytes += "b\n";
    bytes += "huge=" + std::string(10 * 1024 * 1024, 'x') + "\n";
    // A second [S] holds another k, which must not shadow the first one.
    bytes += "[S]\nk=duplicate\nkey without equals sign\n";
    TempDir dir;
    writeFile(dir / "Tavlo.ini", bytes);
    Profile profile(dir / "Tavlo.ini");
    EXPECT_EQ(profile.readString("S", "k", ""), "v");
    EXPECT_EQ(profile.readString("S", "nul", ""), std::string("a\0b", 3));
    EXPECT_EQ(profile.readString("S", "huge", "").size(), 10u * 1024 * 1024);

    // Writing keeps everything it does not own.
    ASSERT_TRUE(profile.writeString("S", "added", "1"));
    // A new Profile reads the file afresh, so these reads check what the write left on disk.
    const Profile again(dir / "Tavlo.ini");
    EXPECT_EQ(again.readString("S", "k", ""), "v");
    EXPECT_EQ(again.readString("S", "huge", "").size(), 10u * 1024 * 1024);
    EXPECT_EQ(again.readString("S", "added", ""), "1");
}

TEST(ProfileTest, EmptyAndMissingFilesReadAsEmpty) {
    TempDir dir;
    writeFile(dir / "empty.ini", "");
    // An empty file and a file that does not exist both give the default.
    EXPECT_EQ(Profile(dir / "empty.ini").readString("S", "k", "d"), "d");
    EXPECT_EQ(Profile(dir / "missing.ini").readInt("S", "k", 3), 3);
}

TEST(ProfileTest, WritesKeepTheOtherLinesInTheirOrder) {
    TempDir dir;
    writeFile(dir / "Tavlo.ini", "; settings\r\n"
                                 "[One]\r\n"
                                 "a=1\r\n"
                                 "; about b\r\n"
                                 "B=2\r\n"
                                 "stray line\r\n"
                                 "b=3\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "[Two]\r\n"
                                 "; only a comment\r\n"
                                 "[one]\r\n"
                                 "c=4\r\n");
    Profile profile(dir / "Tavlo.ini");
    // The first b in [One] is replaced in place and takes the written key's case, while the later
    // b=3 stays. A new key goes after the section's last key line and before its trailing blank
    // lines, or right after the header when the section holds only a comment. A missing section is
    // appended at the end. Deleting an absent key still succeeds.
    ASSERT_TRUE(profile.writeString("ONE", "b", "new"));
    ASSERT_TRUE(profile.writeString("one", "d", "appended"));
    ASSERT_TRUE(profile.writeInt("Two", "e", -5));
    ASSERT_TRUE(profile.writeString("Three", "f", "at the end"));
    ASSERT_TRUE(profile.deleteKey("One", "A"));
    ASSERT_TRUE(profile.deleteKey("One", "never there"));
    EXPECT_EQ(readFile(dir / "Tavlo.ini"), "; settings\n"
                                           "[One]\n"
                                           "; about b\n"
                                           "b=new\n"
                                           "stray line\n"
                                           "b=3\n"
                                           "d=appended\n"
                                           "\n"
                                           "\n"
                                           "[Two]\n"
                                           "e=-5\n"
                                           "; only a comment\n"
                                           "[one]\n"
                                           "c=4\n"
                                           "[Three]\n"
                                           "f=at the end\n");
    EXPECT_EQ(profile.readString("One", "b", ""), "new");
    // c sits in the later duplicate [one], which reading never reaches.
    EXPECT_EQ(profile.readString("one", "c", "none"), "none");
}

TEST(ProfileTest, DeletingAKeyRemovesItsDuplicatesToo) {
    TempDir dir;
    writeFile(dir / "Tavlo.ini", "[S]\nk=1\nK=2\nother=3\n");
    Profile profile(dir / "Tavlo.ini");
    // Every line of the key in the section goes, whatever its case.
    ASSERT_TRUE(profile.deleteKey("s", "k"));
    EXPECT_EQ(profile.readString("S", "k", "gone"), "gone");
    EXPECT_EQ(readFile(dir / "Tavlo.ini"), "[S]\nother=3\n");
}

TEST(ProfileTest, ValuesReadBackAsWritten) {
    // Each value would change if stored raw, by trimming, by quote stripping or at its NUL byte.
    // The writer must store a form that reading turns back into the same text.
    const std::vector<std::string> values = {
        "plain", "  leading", "trailing\t",      "\"quoted\"", "\"",   "''",
        "",      "a=b",       "; not a comment", "\"half",     "Luné", std::string("nul\0byte", 8)};
    TempDir dir;
    Profile profile(dir / "Tavlo.ini");
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(profile.writeString("S", "k" + std::to_string(i), values[i])) << values[i];
    }
    const Profile again(dir / "Tavlo.ini");
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(again.readString("S", "k" + std::to_string(i), "?"), values[i]);
    }
}

TEST(ProfileTest, RefusesTextALineCannotHold) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // These are refused: a line break or carriage return, a key with an equals sign, a leading
    // blank, an empty name, a key starting with [ or ;, and a section with ]. Each refusal returns
    // false and changes neither the file nor what later reads see.
    const std::vector<Case> cases = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\r"}, {"S", "a=b", "v"}, {"S", " k", "v"},
        {"S", "", "v"},           {"S", "[k", "v"},   {"S", ";k", "v"},  {"S]", "k", "v"},
        {"", "k", "v"},           {" S", "k", "v"},   {"S\n", "k", "v"},
    };
    TempDir dir;
    writeFile(dir / "Tavlo.ini", "[S]\nk=old\n");
    Profile profile(dir / "Tavlo.ini");
    for (const Case& c : cases) {
        EXPECT_FALSE(profile.writeString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    }
    EXPECT_EQ(readFile(dir / "Tavlo.ini"), "[S]\nk=old\n");
    EXPECT_EQ(profile.readString("S", "k", ""), "old");
}

TEST(ProfileTest, ReadOnlyFileIsLeftUntouched) {
    TempDir dir;
    const auto file = dir / "Tavlo.ini";
    const std::string original = "[S]\r\nk=old\r\n";
    writeFile(file, original);
    // 0444 takes away write permission for everyone.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    Profile profile(file);
    EXPECT_FALSE(profile.writeString("S", "k", "new"));
    EXPECT_FALSE(profile.writeInt("S", "n", 1));
    EXPECT_FALSE(profile.deleteKey("S", "k"));
    profile.beginBatch();
    profile.writeString("S", "k", "batched");
    // The batched change is lost with the failed commit, so the read below still gives old.
    EXPECT_FALSE(profile.commitBatch());
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(profile.readString("S", "k", ""), "old");
}

TEST(ProfileTest, FolderIsCreatedWhenMissingAndFailureReportedWhenItCannotBe) {
    TempDir dir;
    // Missing folders on the path are created before the file is written.
    Profile nested(dir / "a" / "b" / "Tavlo.ini");
    ASSERT_TRUE(nested.writeString("S", "k", "v"));
    EXPECT_EQ(readFile(dir / "a" / "b" / "Tavlo.ini"), "[S]\nk=v\n");

    writeFile(dir / "file", "not a folder");
    // A path that passes through a regular file cannot have its folders made, so the write fails
    // and that file is left as it was.
    Profile blocked(dir / "file" / "sub" / "Tavlo.ini");
    EXPECT_FALSE(blocked.writeString("S", "k", "v"));
    EXPECT_EQ(blocked.readString("S", "k", "none"), "none");
    EXPECT_EQ(readFile(dir / "file"), "not a folder");
}

TEST(ProfileTest, AnUnreadableFileIsNeverReplaced) {
    TempDir dir;
    // A folder where the file should be cannot be read as a profile, and writing must not replace
    // it.
    std::filesystem::create_directory(dir / "Tavlo.ini");
    Profile profile(dir / "Tavlo.ini");
    EXPECT_EQ(profile.readString("S", "k", "d"), "d");
    EXPECT_FALSE(profile.writeString("S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Tavlo.ini"));
}

TEST(ProfileTest, BatchWritesTheFileOnceAtCommit) {
    TempDir dir;
    const auto file = dir / "Tavlo.ini";
    writeFile(file, "[S]\nk=old\n");
    Profile profile(file);
    profile.beginBatch();
    ASSERT_TRUE(profile.writeString("S", "k", "new"));
    ASSERT_TRUE(profile.writeInt("T", "n", 7));
    // A refused write inside a batch returns false without spoiling the batch.
    EXPECT_FALSE(profile.writeString("S", "bad=key", "v"));
    // Until commit the file is untouched, but reads already see the batched values.
    EXPECT_EQ(readFile(file), "[S]\nk=old\n");
    EXPECT_EQ(profile.readString("S", "k", ""), "new");
    ASSERT_TRUE(profile.commitBatch());
    EXPECT_EQ(readFile(file), "[S]\nk=new\n[T]\nn=7\n");
}

TEST(ProfileTest, ChangesApplyToTheFileAsItIsNow) {
    TempDir dir;
    const auto file = dir / "Tavlo.ini";
    writeFile(file, "[S]\nk=1\n");
    Profile profile(file);
    // The file changes after the Profile is made. The write re-reads it, so the added comment
    // survives.
    writeFile(file, "; added by hand\n[S]\nk=1\n");
    ASSERT_TRUE(profile.writeString("S", "k", "2"));
    EXPECT_EQ(readFile(file), "; added by hand\n[S]\nk=2\n");
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the saved value, or unsets the variable if it had none before.
    ~ScopedEnv() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Not owned, so the name must outlive the object, as the string literals passed here do.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(ProfileTest, LocationFollowsTheEnvironment) {
    struct Case {
        const char* configDir;
        const char* xdg;
        const char* expected;
    };
    // A non-empty TAVLO_CONFIG_DIR is used as the folder itself. Otherwise an absolute
    // XDG_CONFIG_HOME gets a Tavlo folder. Otherwise HOME/.config/Tavlo is used, including when
    // XDG_CONFIG_HOME is relative.
    const std::vector<Case> cases = {
        {"/cfg", "/xdg", "/cfg/Tavlo.ini"},
        {nullptr, "/xdg", "/xdg/Tavlo/Tavlo.ini"},
        {"", "/xdg", "/xdg/Tavlo/Tavlo.ini"},
        {nullptr, nullptr, "/home/someone/.config/Tavlo/Tavlo.ini"},
        {nullptr, "relative", "/home/someone/.config/Tavlo/Tavlo.ini"},
    };
    const ScopedEnv home("HOME", "/home/someone");
    for (const Case& c : cases) {
        // Both variables are set anew on each pass and restored in reverse order, so every case
        // starts with only HOME set.
        const ScopedEnv configDir("TAVLO_CONFIG_DIR", c.configDir);
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(Profile::defaultPath(), std::filesystem::path(c.expected));
    }
}

} // namespace
} // namespace tavlo
