#!/bin/sh
# Sets up and builds only what running needs, then starts Vellomar from its bundle in the build
# tree.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh --program
exec "${VELLOMAR_BUILD_DIR:-build}/Vellomar.app/Contents/bin/Vellomar"
