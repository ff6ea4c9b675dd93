#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format says.
#   scripts/check-format.sh          report the files that are not, and fail
#   scripts/check-format.sh --fix    format them in place
set -euo pipefail

cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [[ "${1:-}" == "--fix" ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi

bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done
if ((${#bad[@]})); then
    echo "Not formatted as .clang-format says (run scripts/check-format.sh --fix):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "clang-format: ${#files[@]} files checked, all formatted"
