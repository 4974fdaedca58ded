#!/usr/bin/env bash
# Installs what is missing, builds the engine and renders a short phrase through it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target vortan_render
mkdir -p out
build/vortan_render out/vortan_demo.wav 44100
