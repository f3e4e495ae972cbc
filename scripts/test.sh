#!/bin/sh
# Sets up, builds and runs every test (unit, gui and e2e); ends with ctest's summary.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
./scripts/build.sh
cd "${VELLOMAR_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
