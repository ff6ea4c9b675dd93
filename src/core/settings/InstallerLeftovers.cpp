/*
 * Empties the TavloAux folder of a fixed list of installer file names, then tries to remove the
 * folder itself.
 */
#include "settings/InstallerLeftovers.h"

#include <array>
#include <string_view>
#include <system_error>

namespace tavlo {

namespace {

constexpr std::array<std::string_view, 14> kLeftovers = {
    "_INST32I.EX_", "_ISDEL.EXE", "_setup.dll", "_sys1.cab",  "_user1.cab",
    "DATA.TAG",     "data1.cab",  "lang.dat",   "layout.bin", "os.dat",
    "SETUP.EXE",    "setup.ins",  "SETUP.INI",  "setup.lid"};

} // namespace

void removeInstallerLeftovers(const std::filesystem::path& temporaryFolder) {
    const std::filesystem::path folder = temporaryFolder / "TavloAux";
    std::error_code ignored;
    // symlink_status does not follow links, so a link named TavloAux, or a missing path, ends the
    // work here.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ignored))) {
        return;
    }
    for (std::string_view name : kLeftovers) {
        std::filesystem::remove(folder / name, ignored);
    }
    std::filesystem::remove(folder, ignored); // only when empty
}

} // namespace tavlo
