#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the analyzer.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the checkout are hashed relative to it, so a clone in another
# folder reuses what ccache holds.
export CCACHE_BASEDIR="$PWD"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j "$(nproc)" --target qoranalyzer lyvern qorplayback qorsimulator
# The analyzer's Tool menu starts its sibling programs from here.
export PATH="$PWD/build/bin:$PATH"
# The detail view's web engine refuses to start as root with its sandbox
# on; root is how this script runs on a fresh machine, so it goes without.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/bin/qoranalyzer "$@"
