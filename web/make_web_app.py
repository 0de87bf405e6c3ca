#!/usr/bin/env python3
"""Makes what turns the built page into an installable, offline web app, in the
page's folder:

- icon-192.png and icon-512.png, the game's icon scaled (bilinear);
- manifest.webmanifest: name, icons, fullscreen, portrait, the theme colour;
- sw.js: the service worker, which keeps the build's files in a cache named
  after their content hash and serves them from it, offline too; a new build
  has a new hash, so the next launch after it is installed takes it;
- a .gz (made by zopfli when it is there: 4 % smaller than gzip -9, and read by
  every gzip reader) and, when the brotli tool is there, a .br beside every file a
  server should send compressed (scripts/serve.py sends them).

    make_web_app.py <page folder> <icon.png> <sw template>
"""

import gzip
import hashlib
import json
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

THEME = "#7fc8f0"
BACKGROUND = "#10202c"
# What the page loads; the service worker keeps all of them.
BUILD_FILES = ["slabway.html", "slabway.js", "slabway.wasm", "slabway.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png"]
COMPRESSED = ["slabway.html", "slabway.js", "slabway.wasm", "slabway.data", "manifest.webmanifest", "sw.js"]


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA or RGB PNG, not interlaced."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {6: 4, 2: 3}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit RGB(A) PNGs without interlacing are read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if channels == 3:
            line = bytearray(b"".join(bytes(line[x * 3:x * 3 + 3]) + b"\xff" for x in range(width)))
        rows.append(line)
    return width, height, rows


def scaled(width, height, rows, size):
    """The picture scaled to size x size, bilinear, in premultiplied alpha (no dark fringes)."""
    def pixel(x, y):
        r = rows[y]
        a = r[x * 4 + 3]
        return (r[x * 4] * a, r[x * 4 + 1] * a, r[x * 4 + 2] * a, a)

    out = []
    for oy in range(size):
        fy = min(max((oy + 0.5) * height / size - 0.5, 0), height - 1)
        y0 = int(fy)
        y1, ty = min(y0 + 1, height - 1), fy - y0
        line = bytearray()
        for ox in range(size):
            fx = min(max((ox + 0.5) * width / size - 0.5, 0), width - 1)
            x0 = int(fx)
            x1, tx = min(x0 + 1, width - 1), fx - x0
            p00, p10, p01, p11 = pixel(x0, y0), pixel(x1, y0), pixel(x0, y1), pixel(x1, y1)
            c = [(p00[k] * (1 - tx) + p10[k] * tx) * (1 - ty) + (p01[k] * (1 - tx) + p11[k] * tx) * ty
                 for k in range(4)]
            a = c[3]
            line += bytes([min(255, round(c[k] / a)) if a > 0 else 0 for k in range(3)] + [min(255, round(a))])
        out.append(line)
    return out


def write_png(path, size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, icon, template = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    width, height, rows = read_png(icon)
    for size in (192, 512):
        write_png(page / f"icon-{size}.png", size, scaled(width, height, rows, size))

    manifest = {
        "name": "Slabway",
        "short_name": "Slabway",
        "start_url": "slabway.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": BACKGROUND,
        "icons": [{"src": f"icon-{size}.png", "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for size in (192, 512)],
    }
    (page / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

    digest = hashlib.sha256()
    for name in BUILD_FILES:
        digest.update(name.encode() + b"\0" + (page / name).read_bytes())
    worker = template.read_text().replace("@BUILD_HASH@", digest.hexdigest()[:16]).replace(
        "@BUILD_FILES@", json.dumps(BUILD_FILES))
    (page / "sw.js").write_text(worker)

    brotli = shutil.which("brotli")
    zopfli = shutil.which("zopfli")
    for name in COMPRESSED:
        if zopfli:
            # One iteration: more take several times as long for a tenth of a per cent.
            with open(page / f"{name}.gz", "wb") as out:
                subprocess.run([zopfli, "--i1", "-c", str(page / name)], stdout=out, check=True)
        else:
            (page / f"{name}.gz").write_bytes(gzip.compress((page / name).read_bytes(), 9, mtime=0))
        if brotli:
            subprocess.run([brotli, "-f", "-q", "11", "-o", str(page / f"{name}.br"), str(page / name)], check=True)


if __name__ == "__main__":
    main()
