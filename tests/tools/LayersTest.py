"""The layer check: the tree passes, and each kind of wrong include in a small tree is caught."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools"))
import layers  # noqa: E402


class LayerCheckTest(unittest.TestCase):
    def test_the_repository_keeps_its_layers(self):
        self.assertEqual(layers.problems(REPO), [])

    def test_a_tree_that_keeps_its_layers_passes(self):
        self.assertEqual(layers.problems(os.path.join(HERE, "layers", "right")), [])

    def test_each_wrong_include_is_named_with_its_file_and_line(self):
        found = layers.problems(os.path.join(HERE, "layers", "wrong"))
        expected = [
            ("game/Backend.cpp:1:", "is private to platform/physics/"),
            ("platform/audio/Sound.cpp:1:", "<SDL.h> is a device library's: named only in a backend folder"),
            ("platform/core/Upward.cpp:1:", "platform/core may not include platform/loop"),
            ("platform/loop/Game.cpp:1:", "platform/loop may not include game"),
            ("platform/render/Draw.cpp:1:", "<GL/gl.h> is a device library's: named only in a backend folder"),
            ("toolkit/Json.cpp:1:", "<nlohmann/json.hpp> is named outside the folders that wrap it"),
        ]
        self.assertEqual(len(found), len(expected), found)
        for (where, what), line in zip(expected, sorted(found)):
            self.assertTrue(line.startswith(where) and what in line, line)

    def test_the_command_fails_on_a_wrong_include(self):
        tool = os.path.join(REPO, "tools", "layers.py")
        wrong = subprocess.run([sys.executable, tool, "check", os.path.join(HERE, "layers", "wrong")],
                               capture_output=True, text=True)
        self.assertEqual(wrong.returncode, 1, wrong.stdout)
        right = subprocess.run([sys.executable, tool, "check", os.path.join(HERE, "layers", "right")],
                               capture_output=True, text=True)
        self.assertEqual(right.returncode, 0, right.stdout)

    def test_the_architecture_page_shows_the_current_picture(self):
        tool = os.path.join(REPO, "tools", "layers.py")
        page = os.path.join(REPO, "docs", "architecture.md")
        run = subprocess.run([sys.executable, tool, "picture", "--check", page], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
