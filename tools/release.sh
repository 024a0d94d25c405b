#!/usr/bin/env bash
# Makes a release in DIST_DIR (default dist/), named for the project version in CMakeLists.txt:
#   tonex_VERSION_amd64.deb          the Debian package, made by CPack from the install rules
#   tonex-VERSION-windows-x64.zip    the zip for Windows users (tools/windows-zip.sh)
#   tonex-VERSION.html               the page as one file, web/build.sh's tonex.html (left out, and
#                                    said so, where web/build.sh writes none)
#   tonex-VERSION.tar.gz             the source of the commit HEAD (git archive; uncommitted changes
#                                    are not in it, and a warning says so)
#   SHA256SUMS                       the sums of the files above
# Every file is made in a temporary folder inside DIST_DIR and renamed into place when all are whole;
# SHA256SUMS comes last.
#   bash tools/release.sh [--linux-build DIR] [--windows-build DIR] [--page-build DIR] [DIST_DIR]
# The build folders (defaults build-release, build-release-win, build-release-web) are configured
# when they are not yet and brought up to date; an existing one may be given (CI gives its own).
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
linux=$tree/build-release windows=$tree/build-release-win page=$tree/build-release-web dist=$tree/dist
while [ $# -gt 0 ]; do
  case $1 in
    --linux-build) linux=$2; shift 2 ;;
    --windows-build) windows=$2; shift 2 ;;
    --page-build) page=$2; shift 2 ;;
    -*) echo "usage: bash tools/release.sh [--linux-build DIR] [--windows-build DIR] [--page-build DIR] [DIST_DIR]" >&2; exit 2 ;;
    *) dist=$1; shift ;;
  esac
done
for tool in cpack dpkg-deb dpkg-shlibdeps git sha256sum; do
  command -v "$tool" >/dev/null || { echo "release.sh: $tool is missing (Debian: apt-get install cmake dpkg-dev git coreutils)" >&2; exit 1; }
done
version=$(sed -n 's/^project(tonex VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
[ -n "$version" ] || { echo "release.sh: no project version in CMakeLists.txt" >&2; exit 1; }
jobs=${JOBS:-$(nproc)}

mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
stage=$(mktemp -d "$dist/.release-XXXXXX")
trap 'rm -rf "$stage"' EXIT

echo "release.sh: the Debian package (build in $linux)"
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S "$tree" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONEX_BUILD_TESTS=OFF >/dev/null
fi
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$linux/CMakeCache.txt" ||
  { echo "release.sh: $linux is not a Release build" >&2; exit 1; }
cmake --build "$linux" -j "$jobs" >/dev/null
(cd "$linux" && cpack -G DEB -B "$stage/cpack" >/dev/null)
mv "$stage/cpack/tonex_${version}_amd64.deb" "$stage/"
rm -rf "$stage/cpack"

echo "release.sh: the Windows zip (build in $windows)"
bash "$tree/tools/windows-zip.sh" "$windows" "$stage" >/dev/null

echo "release.sh: the page (web/build.sh $page)"
JOBS=$jobs bash "$tree/web/build.sh" "$page" >/dev/null
files=("tonex_${version}_amd64.deb" "tonex-$version-windows-x64.zip")
if [ -f "$page/tonex.html" ]; then
  cp "$page/tonex.html" "$stage/tonex-$version.html"
  files+=("tonex-$version.html")
else
  echo "release.sh: web/build.sh wrote no tonex.html: the page file is left out of this release"
fi

echo "release.sh: the source of $(git -C "$tree" rev-parse --short HEAD)"
[ -z "$(git -C "$tree" status --porcelain)" ] ||
  echo "release.sh: warning: the tree has uncommitted changes, which the source archive leaves out"
git -C "$tree" archive --format=tar.gz --prefix="tonex-$version/" -o "$stage/tonex-$version.tar.gz" HEAD
files+=("tonex-$version.tar.gz")

(cd "$stage" && sha256sum "${files[@]}" >SHA256SUMS)
for f in "${files[@]}"; do mv -f "$stage/$f" "$dist/$f"; done
# A page file of an earlier run of this version would not be in the sums: it goes.
[ -f "$page/tonex.html" ] || rm -f "$dist/tonex-$version.html"
mv -f "$stage/SHA256SUMS" "$dist/SHA256SUMS"
(cd "$dist" && ls -l "${files[@]}" SHA256SUMS)
