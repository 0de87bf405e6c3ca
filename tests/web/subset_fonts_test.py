#!/usr/bin/python3
"""web/subset_fonts.py: the cut fonts can show every text, and a text they cannot show stops the build.

    /usr/bin/python3 tests/web/subset_fonts_test.py
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "web" / "subset_fonts.py"
DEFAULT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FALLBACK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def cut(assets, *code):
    """Runs the script; (exit code, output, characters of the default font, of the fallback)."""
    out = pathlib.Path(tempfile.mkdtemp())
    run = subprocess.run([sys.executable, SCRIPT, out, DEFAULT, FALLBACK, assets, *code],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return run.returncode, run.stderr, set(), set()
    default = {chr(c) for c in TTFont(out / "DejaVuSans.ttf").getBestCmap()}
    fallback = {chr(c) for c in TTFont(out / "WenQuanYiMicroHei.ttc").getBestCmap()}
    return 0, run.stdout, default, fallback


def folder(files):
    root = pathlib.Path(tempfile.mkdtemp())
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text, encoding="utf-8")
    return root


class SubsetFontsTest(unittest.TestCase):
    def test_the_games_own_texts_all_fit(self):
        status, output, default, fallback = cut(ROOT / "assets", ROOT / "engine", ROOT / "game", ROOT / "platform")
        self.assertEqual(status, 0, output)
        self.assertLessEqual(set("Loading… PLAY LEVEL LV.0123456789"), default)
        # The code's Chinese strings go to the fallback, with ASCII for labels that mix them.
        self.assertLessEqual(set("未找到该UI界面 LV.9"), fallback)

    def test_each_text_goes_to_the_font_that_can_show_all_of_it(self):
        cases = [
            ("Score 12", set("Score 12"), set()),
            ("关卡 3", set(), set("关卡 3")),
            ("Level – 3", set("Level – 3"), set()),
        ]
        for text, in_default, in_fallback in cases:
            with self.subTest(text=text):
                assets = folder({"Prefabs/UI/Screen.json": json.dumps({"components": [{"text": text}]})})
                status, output, default, fallback = cut(assets)
                self.assertEqual(status, 0, output)
                self.assertLessEqual(in_default, default)
                self.assertLessEqual(in_fallback, fallback)

    def test_the_string_tables_texts_count_in_every_language(self):
        table = {"strings": {"ad.banner": {"en": "Slabway — banner", "zh": "砖块大道 — 横幅"}}}
        status, output, default, fallback = cut(folder({"Data/Strings.json": json.dumps(table)}))
        self.assertEqual(status, 0, output)
        self.assertIn("—", default)
        self.assertLessEqual(set("砖块大道横幅"), fallback)

    def test_a_string_in_the_code_counts_as_a_text(self):
        code = folder({"ui/Hint.cpp": 'void Hint() { Show("继续"); Show(u8"关卡"); }\n'})
        status, output, _, fallback = cut(folder({}), code)
        self.assertEqual(status, 0, output)
        self.assertLessEqual(set("继续关卡"), fallback)

    def test_a_text_neither_font_can_show_stops_the_build_naming_it(self):
        assets = folder({"Prefabs/UI/Screen.json": json.dumps({"text": "Well done 𝄞"})})
        status, output, _, _ = cut(assets)
        self.assertNotEqual(status, 0)
        self.assertIn("Prefabs/UI/Screen.json", output)
        self.assertIn("'Well done 𝄞' needs U+1D11E", output)

    def test_a_broken_template_stops_the_build_naming_it(self):
        status, output, _, _ = cut(folder({"Prefabs/Broken.json": '{"text": "a",'}))
        self.assertNotEqual(status, 0)
        self.assertIn("Broken.json", output)


if __name__ == "__main__":
    unittest.main()
