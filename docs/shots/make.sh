#!/usr/bin/env bash
# Takes the game's screenshots under docs/ from a build in build/ (or the folder given as $1): the
# screenshot tests of tests/game/screens play each moment in a real window under Xvfb, with fixed
# frames, and write their pictures here (main menu at 9:16, 20:9 and 3:4, level 8 in flight, the
# fail moment, the success panel with a full prize).
set -euo pipefail
cd "$(dirname "$0")/../.."
tests="${1:-build}/tests/test_game_screens"
PELK_DOCS_SHOTS="$PWD/docs" PELK_EXPECT_VIDEO_DRIVER=x11 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$tests" --gtest_filter='*Screenshot*:*MainMenuShot*'
