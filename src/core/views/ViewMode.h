#pragma once

namespace tavlo {

// The three ways a view shows its infoitems. The numbers are those of the mode
// commands (Ctrl+1, Ctrl+2, Ctrl+3).
enum class ViewMode : int { Spoken = 1, Table = 2, Card = 3 };

} // namespace tavlo
