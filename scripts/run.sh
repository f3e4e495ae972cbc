#!/bin/sh
# Sets up, builds and starts Vellomar from its bundle in the build tree.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
exec "${VELLOMAR_BUILD_DIR:-build}/Vellomar.app/Contents/bin/Vellomar"
