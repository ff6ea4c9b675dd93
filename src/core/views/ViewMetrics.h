#pragma once

namespace tavlo {

// Room left around a text in its part, sub-column or box, and the narrowest width
// that shows the focus; the same in every mode, so that the focus-fit rules agree.
inline constexpr int kTextPadding = 7;
inline constexpr int kFocusWidth = 7;

} // namespace tavlo
