#!/usr/bin/env bash
# Builds and runs the whole test suite, then the same suite again in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
# Set-up installs Xvfb, so the SDL tests fail here rather than skip without it.
export CLIENT_REQUIRE_XVFB=1

scripts/setup.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/setup.sh build-sanitize -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
echo "test.sh: all tests passed (plain and sanitizer builds)"
