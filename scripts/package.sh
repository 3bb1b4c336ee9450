#!/usr/bin/env bash
# Builds the Debian package of the terminal from the CMake install rules
# (cmake/packaging.cmake) with CPack, in the build folder that
# scripts/test.sh uses, and prints the path of the .deb as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev file
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
rm -f build/package/*.deb
(cd build && cpack -G DEB >&2)
debs=(build/package/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one .deb in build/package, found: ${debs[*]}" >&2
  exit 1
fi
realpath "${debs[0]}"
