/*
 * The analyser is made from the special words, moment format and user port it works with.
 */
#include "language/Analyser.h"

namespace tavlo {

Analyser::Analyser(const SpecialWords& words, const MomentFormat& format, UserPort& port)
    : words_(words), format_(format), port_(port) {}

} // namespace tavlo
