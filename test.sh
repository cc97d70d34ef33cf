#!/usr/bin/env bash
# Sets up, builds the test configuration (ASan + UBSan) and runs every test.
# The libraries are shared objects here: linked statically, every test and fuzz program would
# carry its own sanitized copy of them, several gigabytes in all.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
build=build/test
# clang compiles the sanitized test build in about half the time GCC takes (the release build
# stays GCC's); an existing build folder keeps the compiler it was made with.
compilers=""
if [ ! -f "$build/CMakeCache.txt" ] && command -v clang++ >/dev/null; then
  compilers="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
fi
cmake -S . -B "$build" -G Ninja $compilers -DCMAKE_BUILD_TYPE=Debug -DVELLARA_SANITIZE=ON \
      -DVELLARA_TESTS=ON -DVELLARA_BENCH=OFF -DVELLARA_SHARED_LIBS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
