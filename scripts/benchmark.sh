#!/bin/sh
# Measures Vellomar on a private X server with a tray host and prints one line per figure:
# start to docked tray icon, CPU time to start, resident memory after start and once the tray
# menu was opened, each beside a bare Qt tray program started the same way with the ratio of the
# two, CPU time over the idle period with one entry on, and one full save of the schedule window.
# Medians of several runs.
#
#   ./scripts/benchmark.sh [runs=5] [idle-seconds=300]
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
./scripts/build.sh >/dev/null
build="${VELLOMAR_BUILD_DIR:-build}"
cmake --build "$build" --target startup_benchmark save_benchmark >/dev/null
"$build/tests/startup_benchmark" "${1:-5}" "${2:-300}"
QT_QPA_PLATFORM=offscreen "$build/tests/save_benchmark" "${1:-5}"
