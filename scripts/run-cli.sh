#!/usr/bin/env bash
# Starts tavlo-cli, the command-line front end, on a small example base.
# Sets up like scripts/test.sh (packages, configure, build), states the phrases of
# examples/cars.tavlo in a new base in a temporary folder, then opens that base
# for you to type phrases and commands (":summary", ":undo", ":quit", ...). The
# folder is removed at the end.
#   scripts/run-cli.sh [OPTIONS]   options for tavlo-cli, e.g. --present 2020/01/01
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/setup.sh >&2

cli=build/default/src/cli/tavlo-cli
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-example.XXXXXX")
trap 'rm -rf "$work"' EXIT
base="$work/cars.tvl"

# The example is written with the default special words, whatever the user's
# settings say.
grep -v '^#' examples/cars.tavlo | "$cli" --config-dir "$work" --new "$base"

echo "Example base: $base (removed when you leave)." >&2
echo "Type a phrase, or :summary, :undo, :redo, :save, :present MOMENT, :quit." >&2
"$cli" "$@" "$base"
