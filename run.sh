#!/usr/bin/env bash
# Sets up, builds the release program and starts it with the given files.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLARA_TESTS=OFF -DVELLARA_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
exec "$build/src/app/vellara" "$@"
