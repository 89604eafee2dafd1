#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the analyzer.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the checkout are hashed relative to it, so a clone in another
# folder reuses what ccache holds.
export CCACHE_BASEDIR="$PWD"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j "$(nproc)" --target qoranalyzer
exec build/bin/qoranalyzer "$@"
