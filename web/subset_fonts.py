#!/usr/bin/python3
"""Cuts the page's two fonts down to the characters the game can show.

    subset_fonts.py <out folder> <default font> <fallback font> <assets> <code folders...>

The texts are every "text" in the asset templates and every string in the code
that is not plain ASCII (the Chinese ones), on top of printable ASCII, which the
code builds labels from (numbers, "LV."). A label is set in the default font when
it has all its characters, else wholly in the fallback font (engine/ui/TextLabel),
so each text must fit one of the two: one that fits neither stops the build and
says which text, where, and which characters are missing.

Writes <out>/DejaVuSans.ttf and <out>/WenQuanYiMicroHei.ttc (the first face of the collection, as one font;
the game reads either kind under the shipped names).
"""

import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ASCII = {chr(c) for c in range(0x20, 0x7F)}
# A C++ string literal, with its u8/L/u/U prefix and escapes; raw strings are not used for texts.
LITERAL = re.compile(r'(?:u8|[LuU])?"((?:[^"\\\n]|\\.)*)"')


def asset_texts(assets):
    """(text, where) for every "text" value in the JSON templates and every text of the string
    table (Data/Strings.json: key -> language -> text)."""

    def walk(node, where):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "text" and isinstance(value, str):
                    yield value, where
                elif key == "strings" and isinstance(value, dict):
                    for key_texts in value.values():
                        if isinstance(key_texts, dict):
                            yield from ((t, where) for t in key_texts.values() if isinstance(t, str))
                else:
                    yield from walk(value, where)
        elif isinstance(node, list):
            for value in node:
                yield from walk(value, where)

    for path in sorted(assets.rglob("*.json")):
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            sys.exit(f"subset_fonts: {path}: not JSON the game can read ({e})")
        yield from walk(document, str(path))


def code_texts(folders):
    """(text, where) for every string literal in the code that is not plain ASCII."""
    for folder in folders:
        for path in sorted(p for p in folder.rglob("*") if p.suffix in (".cpp", ".h")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if line.isascii():
                    continue
                for match in LITERAL.finditer(line):
                    if not match.group(1).isascii():
                        yield match.group(1), f"{path}:{number}"


def characters(font):
    return {chr(c) for c in font.getBestCmap()}


def write_subset(font, keep, out):
    options = subset.Options()
    # The game shapes no text (no OpenType layout: ligatures, marks, GPOS), but it kerns pairs of
    # letters from the TrueType 'kern' table (FreeType's FT_Get_Kerning), which fontTools would
    # otherwise drop where GPOS has the same pairs.
    options.layout_features = []
    options.legacy_kern = True
    options.drop_tables += ["GDEF", "GPOS", "GSUB", "MATH"]
    options.hinting = False  # glyphs are drawn from signed distance fields, not hinted
    options.name_IDs = ["*"]  # keeps the fonts' copyright and licence records
    options.drop_tables += ["FFTM"]  # FontForge's time stamps
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in keep))
    subsetter.subset(font)
    font.save(out)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    out, default_path, fallback_path, assets = (pathlib.Path(a) for a in argv[1:5])
    code = [pathlib.Path(a) for a in argv[5:]]

    default = TTFont(default_path)
    fallback = TTFont(fallback_path, fontNumber=0)
    in_default, in_fallback = characters(default), characters(fallback)

    keep_default, keep_fallback = set(ASCII), set(ASCII)
    problems = []
    for text, where in [*asset_texts(assets), *code_texts(code)]:
        needed = {c for c in text if c.isprintable()}
        if needed <= in_default:
            keep_default |= needed
        elif needed <= in_fallback:
            keep_fallback |= needed
        else:
            missing = sorted(needed - in_fallback)
            listed = ", ".join(f"U+{ord(c):04X} {c!r}" for c in missing)
            problems.append(f"  {where}: {text!r} needs {listed}")
    if problems:
        sys.exit(f"subset_fonts: these texts have characters neither {default_path.name} nor "
                 f"{fallback_path.name} can show:\n" + "\n".join(problems))

    out.mkdir(parents=True, exist_ok=True)
    write_subset(default, keep_default, out / "DejaVuSans.ttf")
    write_subset(fallback, keep_fallback, out / "WenQuanYiMicroHei.ttc")
    print(f"subset_fonts: {len(keep_default)} characters in DejaVuSans.ttf, "
          f"{len(keep_fallback)} in WenQuanYiMicroHei.ttc")


if __name__ == "__main__":
    main(sys.argv)
