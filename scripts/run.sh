#!/usr/bin/env bash
# Installs what is missing, builds Quorvant with the programs it starts (the
# Tempallo alarm suite behind its alarm-clock button) and starts it in a
# window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quorvant Tempallo scheduler rizedez radurove StartUp
exec build/bin/quorvant
