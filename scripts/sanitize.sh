#!/bin/sh
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (or $VELLOMAR_ASAN_BUILD_DIR) and runs the unit and gui tests there. Any sanitizer
# report fails the run. Address and leak reports go to files under build-asan/sanitizer-reports
# (one per process), so that a report from a child process whose exit a test does not look at
# fails the run too; they are printed at the end. Undefined-behaviour reports end the process
# and stand in the test's own output.
#
#   ./scripts/sanitize.sh [ctest arguments...]
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
build="${VELLOMAR_ASAN_BUILD_DIR:-build-asan}"
reports="$(pwd)/$build/sanitizer-reports"

# The first report ends the process with SIGABRT. Leaks are checked at every exit; what system
# libraries keep until exit on purpose would go in the suppressions file.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:log_path=$reports/asan"
supp="$(pwd)/tests/sanitizer"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

# The build runs its own tools (the pictures, the manual), so the options hold there too.
rm -rf "$reports"
mkdir -p "$reports"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOMAR_SANITIZE=ON \
    -DVELLOMAR_BUILD_TESTS=ON >/dev/null
cmake --build "$build"

# The script tests run no program of ours, and the e2e tests run only under ./scripts/test.sh.
status=0
(cd "$build" && ctest -L 'unit|gui' -E '^power_scripts$' --output-on-failure -j "$(nproc)" "$@") ||
    status=$?

for report in "$reports"/*; do
    [ -e "$report" ] || continue
    echo "==== sanitizer report: $report" >&2
    cat "$report" >&2
    status=1
done
exit "$status"
