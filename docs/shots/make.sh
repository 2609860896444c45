#!/usr/bin/env bash
# Takes the game's screenshots under docs/ from a build in build/ (or the folder given as $1): the
# screenshot tests of tests/game/screens play each moment in a real window under Xvfb, with fixed
# frames, and write their pictures here (main menu at 9:16, 20:9 and 3:4, level 8 in flight, the
# fail moment and the fail panel at three aspects, the success panel with a full prize, the shop,
# the pause panel and the chapter bar at 9:16 and 20:9); then the
# landings of levels 1, 5, 11 and 15, thrown characters and the Sprites viewer.
set -euo pipefail
cd "$(dirname "$0")/../.."
tests="${1:-build}/tests/test_game_screens"
PELK_DOCS_SHOTS="$PWD/docs" PELK_EXPECT_VIDEO_DRIVER=x11 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$tests" --gtest_filter='*Screenshot*:*MainMenuShot*:*PanelShot*'

# The landings (the finish from above its front, the gates before it out of the way), each a
# recorded win replayed in a window, and the Sprites viewer.
game="${1:-build}/app/pelk-launch"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shot() { xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --data-dir "$data/$1" "${@:2}"; }
shot landing1 --replay assets/inputs/level1.rec --screenshot docs/landing-level1.png --at 3.4
shot landing5 --replay assets/inputs/level5.rec --screenshot docs/landing-level5.png --at 5.9
shot landing11 --replay assets/inputs/level11.rec --screenshot docs/landing-level11.png --at 6.4
shot landing15 --replay assets/inputs/level15.rec --screenshot docs/landing-level15.png --at 7.9
# The first level of each chapter in flight, for docs/difficulty.md.
shot chapter1 --replay assets/inputs/level1.rec --screenshot docs/chapter1-level1.png --at 2.6
shot chapter2 --replay assets/inputs/level6.rec --screenshot docs/chapter2-level6.png --at 3.4
shot chapter3 --replay assets/inputs/level11.rec --screenshot docs/chapter3-level11.png --at 3.4
shot chapter4 --replay assets/inputs/level16.rec --screenshot docs/chapter4-level16-trampoline.png --at 2.6
shot chapter5 --replay assets/inputs/level21.rec --screenshot docs/chapter5-level21-wind.png --at 3.4
shot chapter6 --replay assets/inputs/level26.rec --screenshot docs/chapter6-level26-once.png --at 3.4
# Thrown characters tumbling and flailing on their way.
shot flail1 --replay assets/inputs/level1.rec --screenshot docs/flail-level1.png --at 1.8
shot flail13 --replay assets/inputs/level13.rec --screenshot docs/flail-level13.png --at 2.4
shot flail13b --replay assets/inputs/level13.rec --screenshot docs/flail-level13-turn.png --at 2.0
shot sprites --scene Sprites --screenshot docs/sprites.png --at 0.3
# The aim guide's dotted arc while level 3's row is held; the cannon's preview bouncing off the tower.
shot guide --replay assets/inputs/level3.rec --screenshot docs/aim-guide-level3.png --at 1.45
shot cannon --scene Cannon --input docs/shots/cannon.txt --screenshot docs/cannon-preview.png --at 1.1 --seconds 1.2
