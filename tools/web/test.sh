#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (tools/web/tests), one CTest entry
# per test file, so that CI ends with CTest's summary as the native suite does. Extra arguments go to
# node's test runner (--test-name-pattern=REGEX picks tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
root="$(pwd)"
suite=build/web/ctest
mkdir -p "$suite"
{
  for t in tools/web/tests/*.test.mjs; do
    name="web.$(basename "$t" .test.mjs)"
    printf 'add_test([==[%s]==] node --test --test-concurrency=1' "$name"
    for a in "$@"; do printf ' [==[%s]==]' "$a"; done
    printf ' [==[%s]==])\n' "$root/$t"
    printf 'set_tests_properties([==[%s]==] PROPERTIES WORKING_DIRECTORY [==[%s]==])\n' "$name" "$root"
  done
} > "$suite/CTestTestfile.cmake"
exec ctest --test-dir "$suite" --output-on-failure
