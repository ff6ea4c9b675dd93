#include "settings/InstallerLeftovers.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

TEST(InstallerLeftoversTest, RemovesTheKnownFilesAndThenTheEmptyFolder) {
    TempDir temp;
    const fs::path aux = temp / "TavloAux";
    fs::create_directory(aux);
    for (const char* name : {"SETUP.EXE", "data1.cab", "setup.lid"}) {
        writeFile(aux / name, "x");
    }
    removeInstallerLeftovers(temp.path());
    EXPECT_FALSE(fs::exists(aux));

    // A file of the user's own keeps the folder, and itself.
    fs::create_directory(aux);
    writeFile(aux / "SETUP.INI", "x");
    writeFile(aux / "notes.txt", "mine");
    removeInstallerLeftovers(temp.path());
    EXPECT_FALSE(fs::exists(aux / "SETUP.INI"));
    EXPECT_EQ(readFile(aux / "notes.txt"), "mine");

    // Nothing there: nothing happens.
    removeInstallerLeftovers(temp / "missing");
}

} // namespace
} // namespace tavlo::test
