#!/usr/bin/env bash
# Installs what is missing, builds the VST3 plug-in and the standalone program, installs
# the wave data (to $VORTAN_RESOURCE_DIR when set, else /opt/Zorv/Vortan/Resource) and the
# plug-in (~/.vst3), then starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTAN_WITH_JUCE=ON -DVORTAN_SANITIZE=OFF -DVORTAN_TSAN=OFF
cmake --build build -j"$(nproc)" --target Vortan_VST3 Vortan_Standalone vortan_install_content vortan_install_plugin
exec build/Vortan_artefacts/Release/Standalone/Vortan "$@"
