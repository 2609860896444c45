#!/usr/bin/env bash
# Takes the screenshots under docs/ from a build in build/ (or the folder given as $1), each on a
# real window under Xvfb: the main menu of a fresh install, a level in flight, and the success
# panel with a full prize (the first prize fills over two levels, so level 1 is played first).
set -euo pipefail
cd "$(dirname "$0")/../.."
game="${1:-build}/app/pelk-launch"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shot() { xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --data-dir "$data/$1" "${@:2}"; }

shot fresh --screenshot docs/main-menu.png --at 1.0
"$game" --headless --data-dir "$data/two" --input docs/shots/level1-next.txt --seconds 9
cp -r "$data/two" "$data/two-b"
shot two --replay assets/inputs/level2.rec --screenshot docs/in-flight.png --at 3.3
shot two-b --input docs/shots/level2-away.txt --screenshot docs/success-prize.png --at 10.3
