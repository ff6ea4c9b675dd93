// The real program, run through the shell on temporary files.

#include "cli/CliOptions.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace tavlo::test {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

class CliProgramTest : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    // Runs the program with `args` (each quoted for the shell) and `input` on its
    // standard input.
    Result run(const std::vector<std::string>& args, const std::string& input = "") {
        writeFile(dir / "input", input);
        std::string command = quoted(TAVLO_CLI_PROGRAM);
        for (const std::string& arg : args) {
            command += " " + quoted(arg);
        }
        command += " <" + quoted((dir / "input").string()) + " >" + quoted((dir / "out").string()) +
                   " 2>" + quoted((dir / "err").string());
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readFile(dir / "out");
        result.err = readFile(dir / "err");
        return result;
    }

    TempDir dir;
    const std::string config = "--config-dir=" + (dir / "config").string();
};

TEST_F(CliProgramTest, HelpVersionAndUsage) {
    Result result = run({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "tavlo-cli " TAVLO_VERSION "\n");

    result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, cliHelp());
    EXPECT_EQ(result.err, "");

    result = run({});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("error: no FILE given\nUsage: tavlo-cli")) << result.err;
}

TEST_F(CliProgramTest, ExitStatusesAndWhereTheMessagesGo) {
    const std::string base = (dir / "base.tvl").string();
    Result result = run({config, base, ":summary"});
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(result.err.starts_with("error: Can't open IB.\n")) << result.err;

    // Lines from a standard input that is no terminal: no prompt, and the first
    // failure ends the run.
    result = run({config, "--new", base}, ":summary\na car ;\n:summary\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error: Separator without next sentence.\n"
                          "    a car ;\n"
                          "          ^\n"
                          "status: " +
                              base + " holds no infoitem, so it was not kept\n");
}

TEST_F(CliProgramTest, TheExampleBaseIsBuiltFromItsPhrases) {
    std::string phrases;
    for (const std::string& line : [] {
             std::vector<std::string> lines;
             std::string text = readFile(TAVLO_EXAMPLES_DIR "/cars.tavlo");
             std::size_t start = 0;
             while (start < text.size()) {
                 const std::size_t end = std::min(text.find('\n', start), text.size());
                 lines.push_back(text.substr(start, end - start));
                 start = end + 1;
             }
             return lines;
         }()) {
        if (!line.starts_with("#")) {
            phrases += line + "\n";
        }
    }
    const std::string base = (dir / "cars.tvl").string();
    Result result = run({config, "--new", base}, phrases);
    EXPECT_EQ(result.status, 0) << result.err;
    result = run({config, base, ":summary"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "person\n  name\n  city\ncar\n  make\n  colour\n  weight\n    kg\n"
                          "  owner\n    person\n");
}

} // namespace
} // namespace tavlo::test
