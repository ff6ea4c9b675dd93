#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The shape of a dynaset filter: the filter with its numeric literals taken out as
// parameters, so that filters that differ only in their numbers share one prepared
// statement. Part of the engine layer, not of its interface.
namespace tavlo::storage::detail {

// A numeric literal taken out of a filter, with its leading minus when it had one.
struct FilterLiteral {
    std::string text;         // as written, minus included ("-14", "2.5e3")
    bool real = false;        // written with a point or an exponent
    std::int64_t integer = 0; // the value of an integer literal
};

struct FilterShape {
    std::string text; // the filter with "?" in place of each literal
    std::vector<FilterLiteral> literals;
};

// The shape of `filter`. Only literals whose parameter gives exactly what the
// literal gives are taken out: integers within 64 bits and decimal reals, with a
// minus that is a sign (after "=", "(", ",", "And", ...), never one that subtracts.
// Text in quotes, comments, names and hexadecimal or malformed numbers stay as
// they are. A filter that holds its own parameters, a function call or a subquery
// (where a number can mean a column, or must be a literal) is its own shape, with
// no literal taken out.
FilterShape shapeFilter(std::string_view filter);

} // namespace tavlo::storage::detail
