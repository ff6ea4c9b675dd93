#!/usr/bin/env bash
# Sets up (packages, configure, build), runs every test, then builds the core
# tests with address and undefined-behaviour sanitizers and runs them too.
#   scripts/test.sh            everything
#   scripts/test.sh --no-asan  skip the sanitizer build
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/setup.sh
ctest --preset default --output-on-failure

if [[ "${1:-}" != "--no-asan" ]]; then
    cmake --preset asan
    cmake --build --preset asan
    ctest --preset asan --output-on-failure
fi
