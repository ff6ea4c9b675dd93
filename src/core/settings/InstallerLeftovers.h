#pragma once

#include <filesystem>

namespace tavlo {

// Deletes what an earlier installer left in the folder "TavloAux" under
// `temporaryFolder`: its known files, then the folder itself when that empties it.
// Files of any other name are left alone, and failures are ignored: the first run
// goes on whatever this finds.
void removeInstallerLeftovers(const std::filesystem::path& temporaryFolder);

} // namespace tavlo
