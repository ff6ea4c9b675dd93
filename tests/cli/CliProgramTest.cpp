// The real program, run through the shell on temporary files.

#include "cli/CliOptions.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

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

    // The program started with `args`, its output going to the files "out" and "err";
    // its standard input is the read end of a pipe whose write end is `input`.
    struct Child {
        pid_t pid = -1;
        int input = -1;
    };
    Child start(const std::vector<std::string>& args) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> all{TAVLO_CLI_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        Child child;
        EXPECT_EQ(
            ::posix_spawn(&child.pid, TAVLO_CLI_PROGRAM, &actions, nullptr, argv.data(), environ),
            0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        child.input = fds[1];
        return child;
    }

    // Waits up to `limit` for the child to end and returns its wait status; a child
    // still running then is killed and the test fails.
    static int finish(const Child& child, std::chrono::seconds limit) {
        ::close(child.input);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (::waitpid(child.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the program did not end";
                ::kill(child.pid, SIGKILL);
                ::waitpid(child.pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status;
    }

    // Waits until the file `name` of the folder holds something.
    void waitForOutput(const std::string& name) {
        for (int i = 0; i < 500 && readFile(dir / name).empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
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

// A folder where the new base should go is named as such, with or without --force.
TEST_F(CliProgramTest, AFolderInTheWayOfANewBaseIsToldAsAFolder) {
    const std::string base = (dir / "base.tvl").string();
    fs::create_directory(base);
    for (const bool force : {false, true}) {
        std::vector<std::string> args{config, "--new"};
        if (force) {
            args.push_back("--force");
        }
        args.push_back(base);
        const Result result = run(args);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, "error: A folder of that name is in the way.\n");
        EXPECT_TRUE(fs::is_directory(base));
    }
}

// A disk that fills while a phrase is stated: the engine's failure is told once.
TEST_F(CliProgramTest, AFullDiskDuringAPhraseIsToldOnce) {
    const std::string base = (dir / "base.tvl").string();
    ASSERT_EQ(run({config, "--new", base, "a n car wh n colour s red"}).status, 0);
    // Lines of many long texts, more than the engine keeps in memory before it writes.
    std::string lines;
    for (int line = 0; line < 3; ++line) {
        lines += "a n car wh n colour s red";
        for (int i = 0; i < 1000; ++i) {
            lines += " ; a n car wh n colour s " + std::string(240, 'y') +
                     std::to_string(line * 1000 + i);
        }
        lines += "\n";
    }
    writeFile(dir / "input", lines);
    // No write may make the file grow beyond its size now (in blocks of 512 bytes).
    const std::string command =
        "trap '' XFSZ; ulimit -f " + std::to_string(fs::file_size(base) / 512) + "; " +
        quoted(TAVLO_CLI_PROGRAM) + " " + quoted(config) + " " + quoted(base) + " <" +
        quoted((dir / "input").string()) + " >/dev/null 2>" + quoted((dir / "err").string());
    const int raw = std::system(("sh -c " + quoted(command)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = readFile(dir / "err");
    const std::size_t first = err.find("error: ");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("error: ", first + 1), std::string::npos) << err.substr(0, 300);
}

// A question whose analysis has very many ways to group its operators (alternating
// ones, which are not regrouped): it runs for many seconds unless it is cancelled.
std::string longQuestion() {
    std::string phrase = "a car wh colour s red";
    for (int i = 0; i < 14; ++i) {
        phrase += i % 2 == 0 ? " or colour s red" : " and colour s red";
    }
    return phrase;
}

TEST_F(CliProgramTest, CtrlCCancelsALongPhraseAndNothingIsSaved) {
    const std::string base = (dir / "base.tvl").string();
    ASSERT_EQ(run({config, "--new", base, "a n car wh n colour s red"}).status, 0);

    Child child = start({config, base, "a n car wh n colour s blue", longQuestion()});
    waitForOutput("out"); // the first line is done: the long one is being analysed
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child.pid, SIGINT);
    const int status = finish(child, std::chrono::seconds(30));
    ASSERT_TRUE(WIFEXITED(status)) << readFile(dir / "err");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readFile(dir / "err").find("error: Process canceled.\n"), std::string::npos)
        << readFile(dir / "err");

    const Result after = run({config, "--no-save", base, "a car wh colour s ?"});
    EXPECT_EQ(after.out, "a car wh colour s red\n");
}

TEST_F(CliProgramTest, CtrlCWithNothingToCancelEndsTheProgramAtItsLastSave) {
    const std::string base = (dir / "base.tvl").string();
    ASSERT_EQ(run({config, "--new", base, "a n car wh n colour s red"}).status, 0);

    Child child = start({config, base});
    const std::string line = "a n car wh n colour s blue\n";
    ASSERT_EQ(::write(child.input, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    waitForOutput("out"); // stated, not saved; the program waits for the next line
    ::kill(child.pid, SIGINT);
    const int status = finish(child, std::chrono::seconds(30));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);

    const Result after = run({config, "--no-save", base, "a car wh colour s ?"});
    EXPECT_EQ(after.out, "a car wh colour s red\n");
}

} // namespace
} // namespace tavlo::test
