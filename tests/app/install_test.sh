#!/usr/bin/env bash
# The installed game and engine, from an install of the built tree into a scratch prefix.
#   install_test.sh BUILD_DIR SCRATCH install       installs into SCRATCH/prefix
#   install_test.sh BUILD_DIR SCRATCH run           plays level 1 by itself from another folder; a
#                                                   copy without its assets says they are missing
#   install_test.sh BUILD_DIR SCRATCH find-package  builds a small program against the package
#   install_test.sh BUILD_DIR SCRATCH package       makes the two .deb files and checks what they hold
# (tools/package --check checks the packages themselves on a clean system.)
set -euo pipefail
build=$1 scratch=$2 step=$3
prefix=$scratch/prefix
fail() { echo "FAILED: $*" >&2; exit 1; }

case $step in
install)
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for f in bin/pelk-launch share/pelk-launch/assets/project.json share/applications/pelk-launch.desktop \
           share/icons/hicolor/256x256/apps/pelk-launch.png share/icons/hicolor/scalable/apps/pelk-launch.svg \
           share/metainfo/io.pelk.launch.metainfo.xml share/man/man6/pelk-launch.6 share/doc/pelk-launch/copyright \
           lib/cmake/PelkPlatform/PelkPlatformConfig.cmake lib/pkgconfig/pelk-platform.pc \
           include/pelk/platform/loop/Engine.h; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
  done
  # The game component alone: no engine libraries, headers or CMake package.
  cmake --install "$build" --prefix "$scratch/game-only" --component game >/dev/null
  [ -x "$scratch/game-only/bin/pelk-launch" ] || fail "--component game installs no program"
  if [ -e "$scratch/game-only/include" ] || [ -e "$scratch/game-only/lib" ]; then
    fail "--component game installs development files"
  fi
  # A consumer finds only what the libraries link: libcurl is opened at run time, linked by none.
  if grep -q 'CURL' "$prefix/lib/cmake/PelkPlatform/PelkPlatformConfig.cmake"; then
    fail "PelkPlatformConfig.cmake looks for libcurl"
  fi
  # The public headers stand on their own: no third-party header is reached from them.
  if grep -rlE '#include <(SDL|GL/|EGL|bullet|btBullet|imgui|unicode/|sqlite3|nlohmann|stb_)' "$prefix/include"; then
    fail "installed headers include third-party headers"
  fi
  ;;
run)
  away=$scratch/elsewhere
  mkdir -p "$away"
  cd "$away"
  env -u PELK_ASSETS "$prefix/bin/pelk-launch" --version | grep -qx "assets $prefix/share/pelk-launch/assets (install)" \
    || fail "the installed program does not use its installed assets"
  line=$(env -u PELK_ASSETS DISPLAY= "$prefix/bin/pelk-launch" --headless --autoplay --data-dir "$scratch/data")
  echo "$line"
  [[ $line == "level=1 result=success "* ]] || fail "autoplay of level 1: $line"

  # The same program installed without its assets, away from this build folder, says so and never
  # plays from the checkout, whose path is in neither the program nor the libraries.
  checkout=$(dirname "$(cat "$build/pelk-build-tree.txt")")
  bare=$(mktemp -d)
  trap 'rm -rf "$bare"' EXIT
  mkdir -p "$bare/bin"
  strip -o "$bare/bin/pelk-launch" "$prefix/bin/pelk-launch"
  set +e
  message=$(cd "$bare" && env -u PELK_ASSETS DISPLAY= "$bare/bin/pelk-launch" --headless --autoplay \
    --data-dir "$bare/data" 2>&1 >/dev/null)
  code=$?
  set -e
  echo "$message"
  [ $code -eq 2 ] || fail "without its assets the installed program exits $code, not 2"
  grep -q "assets are missing: expected them in $bare/share/pelk-launch/assets" <<<"$message" \
    || fail "without its assets: $message"
  if grep -q "$checkout" <<<"$message"; then fail "the message names the checkout"; fi
  if strings "$bare/bin/pelk-launch" | grep -F "$checkout"; then fail "the installed program holds the checkout's path"; fi
  for lib in "$prefix"/lib/pelk/*.a; do
    objcopy --strip-debug "$lib" "$bare/lib.a"
    if strings "$bare/lib.a" | grep -F "$checkout"; then fail "$(basename "$lib") holds the checkout's path"; fi
  done
  ;;
find-package)
  src=$(dirname "$0")/consumer
  cmake -S "$src" -B "$scratch/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$scratch/consumer" >/dev/null
  out=$("$scratch/consumer/consumer")
  [ "$out" = "consumer ok" ] || fail "consumer: $out"
  echo "$out"
  ;;
package)
  out=$scratch/package
  "$(dirname "$0")/../../tools/package" --from "$build" --out "$out" >/dev/null
  game=$(ls "$out"/pelk-launch_*.deb)
  dev=$(ls "$out"/pelk-platform-dev_*.deb)
  listing=$(dpkg -c "$game" | awk '{print $6}')
  for f in ./usr/bin/pelk-launch ./usr/share/pelk-launch/assets/project.json ./usr/share/pelk-launch/assets/scenes/Game.json \
           ./usr/share/applications/pelk-launch.desktop ./usr/share/metainfo/io.pelk.launch.metainfo.xml \
           ./usr/share/icons/hicolor/scalable/apps/pelk-launch.svg ./usr/share/man/man6/pelk-launch.6.gz \
           ./usr/share/doc/pelk-launch/copyright ./usr/share/doc/pelk-launch/changelog.Debian.gz; do
    grep -qx -- "$f" <<<"$listing" || fail "not in the package: $f"
  done
  for size in 48 64 128 256 512; do
    grep -qx -- "./usr/share/icons/hicolor/${size}x$size/apps/pelk-launch.png" <<<"$listing" || fail "no $size px icon"
  done
  # The game only: neither the engine's libraries nor its headers.
  if grep -E '\.a$|/include/' <<<"$listing"; then fail "the package holds development files"; fi
  depends=$(dpkg-deb -f "$game" Depends)
  echo "Depends: $depends"
  for d in libsdl2-2.0-0 libgl1 libegl1 libasound2 libcurl4 libbullet libicu libsqlite3-0 fonts-dejavu-core; do
    grep -q "$d" <<<"$depends" || fail "no dependency on $d"
  done
  if grep -q -- '-dev' <<<"$depends"; then fail "depends on development packages: $depends"; fi
  [ "$(dpkg-deb -f "$game" Package)" = pelk-launch ] || fail "package name"

  # The developers' package: libraries without debug information, headers, CMake and pkg-config.
  listing=$(dpkg -c "$dev" | awk '{print $6}')
  for f in usr/include/pelk/platform/loop/Engine.h /PelkPlatformConfig.cmake /pelk-platform.pc /libplatform_core.a; do
    grep -q -- "$f\$" <<<"$listing" || fail "not in the developers' package: $f"
  done
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  dpkg-deb -x "$dev" "$unpacked"
  for lib in $(find "$unpacked" -name '*.a'); do
    if readelf -S -W "$lib" | grep -q '\.debug_info'; then fail "$(basename "$lib") has debug information"; fi
  done
  depends=$(dpkg-deb -f "$dev" Depends)
  echo "Depends (pelk-platform-dev): $depends"
  for d in libbullet-dev libicu-dev libsqlite3-dev libimgui-dev; do
    grep -q "$d" <<<"$depends" || fail "pelk-platform-dev does not depend on $d"
  done
  if grep -q curl <<<"$depends"; then fail "pelk-platform-dev depends on libcurl, which no library links"; fi
  ;;
*)
  fail "unknown step $step"
  ;;
esac
