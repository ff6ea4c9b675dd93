#!/usr/bin/env bash
# Runs a widget test program on the Qt platform its environment names. For the X11
# platform (QT_QPA_PLATFORM=xcb) it starts a virtual X server of its own through
# xvfb-run, so the tests never touch the desktop they are started from; a missing
# xvfb-run fails the run. Every other platform (offscreen) runs the program as it is.
set -u

if [[ "${QT_QPA_PLATFORM:-}" != xcb ]]; then
    exec "$@"
fi

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xcb widget tests need xvfb-run: install the Debian package xvfb (scripts/setup.sh)" >&2
    exit 1
fi

# xvfb-run -a takes the first display number without a lock file; two runs started
# at the same moment (ctest -j, other test runs on the machine) can pick the same
# one and one server then fails to start. Each try starts the search at another
# number, and a server that did not start is tried again.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3 4 5; do
    : >"$errors"
    xvfb-run -a -n $((100 + RANDOM % 800)) -e "$errors" -s "-screen 0 1280x1024x24" "$@"
    status=$?
    if [[ $status -eq 0 ]] || ! grep -qiE "already active|cannot establish|failed to start" "$errors"; then
        [[ $status -ne 0 && -s "$errors" ]] && cat "$errors" >&2
        exit $status
    fi
    echo "virtual X server did not start (try $attempt), trying another display" >&2
done
cat "$errors" >&2
exit 1
