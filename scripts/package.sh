#!/usr/bin/env bash
# The release package: builds the Release trees build/win32 (x86) and build/win64 (x64), the same
# ones scripts/test.sh tests and scripts/demo-windows.sh runs, and packs
# build/package/TavGPSReceiverAX-<version>.zip with the version of CMake's project().
#
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
"$ROOT/scripts/install-deps.sh"
command -v zip >/dev/null || { echo "zip is missing (apt-get install zip)" >&2; exit 1; }

targets=(TavGPSReceiverAXControl TavGPSHost tavgps)
declare -A toolchain=([x86]=cmake/mingw-i686.cmake [x64]=cmake/mingw-x86_64.cmake)
declare -A tree=([x86]=build/win32 [x64]=build/win64)
for arch in x86 x64; do
  echo "== Release build for $arch (${tree[$arch]}) =="
  # The toolchain only when the tree is new: CMake keeps it and warns when it is given again.
  first=()
  [ -f "${tree[$arch]}/CMakeCache.txt" ] || first=(-DCMAKE_TOOLCHAIN_FILE="${toolchain[$arch]}")
  cmake -S . -B "${tree[$arch]}" "${first[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "${tree[$arch]}" -j"$JOBS" --target "${targets[@]}" >/dev/null
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
[ -n "$version" ] || { echo "no project version in build/win32/CMakeCache.txt" >&2; exit 1; }

name=TavGPSReceiverAX-$version
stage=build/package/$name
rm -rf "$stage" "build/package/$name.zip"
mkdir -p "$stage/docs" "$stage/data"
for arch in x86 x64; do
  t=${tree[$arch]}
  mkdir -p "$stage/$arch"
  cp "$t/src/activex/TavGPSReceiverAXControl.ocx" \
     "$t/src/activex/generated/TavGPSReceiverAXControl.tlb" \
     "$t/examples/TavGPSHost.exe" "$t/tools/tavgps/tavgps.exe" "$stage/$arch/"
done
cp packaging/README.txt packaging/LICENSE.txt packaging/install.cmd packaging/uninstall.cmd \
   "$stage/"
cp docs/host-guide.md docs/deployment.md docs/persistence-format.md docs/tools.md "$stage/docs/"
cp data/sample_route.nmea data/modern_route.nmea "$stage/data/"

# What ships is what was tested: Release, stripped, the right machine in each folder.
. scripts/wine-arch.sh
for arch in x86 x64; do
  for f in "$stage/$arch"/*.ocx "$stage/$arch"/*.exe; do
    wine_arch_for "$f"
    [ "$WINE_ARCH" = "$arch" ] || { echo "$f is $WINE_ARCH, not $arch" >&2; exit 1; }
    if x86_64-w64-mingw32-objdump -h "$f" 2>/dev/null | grep -q '\.debug_'; then
      echo "$f carries debug information" >&2
      exit 1
    fi
  done
done

(cd build/package && TZ=UTC find "$name" -exec touch -d "@${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}" {} + \
  && zip -qrX "$name.zip" "$name")
echo "== build/package/$name.zip: $(stat -c %s "build/package/$name.zip") bytes =="
unzip -l "build/package/$name.zip"
