/*
 * Implements the test helpers. ScopedTimeZone swaps the TZ variable and restores the earlier value
 * or its absence. TempDir makes a unique folder with mkdtemp and deletes it recursively on
 * destruction. The file helpers read and write whole files in binary, and testData resolves names
 * under the folder the build passes in TAVLO_TEST_DATA_DIR.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace tavlo::test {

// The old TZ is kept only if it was set, so the destructor can tell "restore" from "unset"; tzset
// makes the C time functions see the change.
ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
    if (const char* tz = std::getenv("TZ")) {
        previous_ = tz;
    }
    setenv("TZ", zone.c_str(), 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (previous_) {
        setenv("TZ", previous_->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place inside pattern's buffer, so path_ must be
    // taken from pattern afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // Every call uses an error_code overload so the destructor never throws; whatever cannot be
    // removed stays behind.
    std::error_code ec;
    // Tests may leave read-only files or folders behind; make them removable.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Checked after the write, so both a failed open and a failed write throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::filesystem::path testData(const std::string& name) {
    return std::filesystem::path(TAVLO_TEST_DATA_DIR) / name;
}

} // namespace tavlo::test
