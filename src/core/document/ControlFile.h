#pragma once

#include <filesystem>
#include <string_view>

namespace tavlo {

// The password infoitem of a control database: an object of this entity, with this
// attribute.
inline constexpr std::string_view kControlBaseEntity = "BI";
inline constexpr std::string_view kPasswordAttribute = "contrasena";

// What is at the name where an open base keeps its control database.
enum class ControlFileState {
    Missing,       // nothing: the name is free
    Ours,          // a control database left by an earlier run, which may be replaced
    HeldByAnother, // a database another document or program has open
    Foreign,       // anything else (a base, a folder, a file of another program): not ours
                   // to remove
};

// Tells what is at `path` without changing it. A control database is a Tavlo
// database whose infoitems are all passwords; an information base with facts of its
// own is never taken for one, whatever its name.
ControlFileState controlFileState(const std::filesystem::path& path);

} // namespace tavlo
