#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (tools/web/tests). Extra
# arguments go to node's test runner (--test-name-pattern=REGEX picks tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
exec node --test --test-concurrency=1 "$@" tools/web/tests/
