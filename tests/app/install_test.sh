#!/usr/bin/env bash
# The installed game and engine, from an install of the built tree into a scratch prefix.
#   install_test.sh BUILD_DIR SCRATCH install       installs into SCRATCH/prefix
#   install_test.sh BUILD_DIR SCRATCH run           plays level 1 by itself from another folder
#   install_test.sh BUILD_DIR SCRATCH find-package  builds a small program against the package
#   install_test.sh BUILD_DIR SCRATCH package       makes the .deb and checks what it holds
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
           share/icons/hicolor/256x256/apps/pelk-launch.png share/man/man6/pelk-launch.6 \
           lib/cmake/PelkPlatform/PelkPlatformConfig.cmake include/pelk/platform/loop/Engine.h; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
  done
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
  rm -rf "$out"
  cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
  deb=$(ls "$out"/pelk-launch_*.deb)
  listing=$(dpkg -c "$deb" | awk '{print $6}')
  for f in ./usr/bin/pelk-launch ./usr/share/pelk-launch/assets/project.json ./usr/share/pelk-launch/assets/scenes/Game.json \
           ./usr/share/applications/pelk-launch.desktop ./usr/share/icons/hicolor/256x256/apps/pelk-launch.png \
           ./usr/share/man/man6/pelk-launch.6; do
    grep -qx -- "$f" <<<"$listing" || fail "not in the package: $f"
  done
  # The game only: neither the engine's libraries nor its headers.
  if grep -E '\.a$|/include/' <<<"$listing"; then fail "the package holds development files"; fi
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for d in libsdl2-2.0-0 libcurl4 libbullet libicu libsqlite3-0 fonts-dejavu-core; do
    grep -q "$d" <<<"$depends" || fail "no dependency on $d"
  done
  if grep -q -- '-dev' <<<"$depends"; then fail "depends on development packages: $depends"; fi
  [ "$(dpkg-deb -f "$deb" Package)" = pelk-launch ] || fail "package name"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
