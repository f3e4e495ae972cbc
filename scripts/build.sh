#!/bin/sh
# Configures and builds into ./build (or $VELLOMAR_BUILD_DIR): the program and its tests, or with
# --program only the program's bundle. Either way works in a build tree made the other way.
#
#   ./scripts/build.sh [--program]
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
--program) tests=OFF ;;
"") tests=ON ;;
*)
    echo "usage: $0 [--program]" >&2
    exit 2
    ;;
esac
build="${VELLOMAR_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLOMAR_BUILD_TESTS="$tests" >/dev/null
cmake --build "$build"
