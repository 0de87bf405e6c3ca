#!/usr/bin/env python3
"""Writes the level template assets/Prefabs/Scene.json: the straight track
from CarStart (the origin) to CarEnd, striped kerbs, piers into the water,
buoys, and the water itself. Run from the repository root; the output is
committed, so this only runs when the level's look changes."""
import json
import sys

TRACK_START = -40.0
TRACK_END = 1600.0  # CarEnd
HALF_WIDTH = 10.0
KERB_SEGMENT = 4.0


def box(name, position, scale, color, **extra):
    renderer = {"type": "MeshRenderer", "mesh": "box", "color": color}
    renderer.update(extra)
    return {"name": name, "transform": {"position": position, "scale": scale}, "components": [renderer]}


def mesh(name, kind, position, scale, color, rotation=None):
    transform = {"position": position, "scale": scale}
    if rotation:
        transform["rotation"] = rotation
    return {"name": name, "transform": transform,
            "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}


def main(out):
    length = TRACK_END - TRACK_START
    centre = (TRACK_START + TRACK_END) / 2
    children = [
        {"name": "CarStart", "transform": {"position": [0, 0, 0]}},
        {"name": "CarEnd", "transform": {"position": [0, 0, TRACK_END]}},
        box("Road", [0, -0.3, centre], [2 * HALF_WIDTH, 0.6, length], "#5d6470"),
        box("Lane", [0, 0.005, centre], [0.35, 0.01, length], "#f4f1e8"),
        # The water reaches from far behind the start to far past the finish tiles.
        mesh("Water", "plane", [0, -1.4, 1400], [3000, 1, 5200], "#36b3ea"),
    ]
    kerbs = []
    z = TRACK_START
    i = 0
    while z < TRACK_END:
        colour = "#ff4b3e" if i % 2 == 0 else "#ffffff"
        for side, x in (("L", -HALF_WIDTH - 0.4), ("R", HALF_WIDTH + 0.4)):
            kerbs.append(box(f"Kerb{side}{i}", [x, 0.05, z + KERB_SEGMENT / 2], [0.8, 0.5, KERB_SEGMENT], colour))
        z += KERB_SEGMENT
        i += 1
    children.append({"name": "Kerbs", "children": kerbs})

    piers = []
    for k, z in enumerate(range(int(TRACK_START) + 20, int(TRACK_END), 40)):
        for side, x in (("L", -HALF_WIDTH + 1.5), ("R", HALF_WIDTH - 1.5)):
            piers.append(mesh(f"Pier{side}{k}", "cylinder", [x, -1.6, z], [1.6, 2.4, 1.6], "#8a8f99"))
    children.append({"name": "Piers", "children": piers})

    buoys = []
    for k, z in enumerate(range(int(TRACK_START) + 30, int(TRACK_END) + 600, 60)):
        for side, x in (("L", -22.0), ("R", 22.0)):
            colour = "#ff5a4f" if k % 2 == 0 else "#ffd23f"
            buoys.append(mesh(f"Buoy{side}{k}", "sphere", [x, -1.1, z], [1.4, 1.4, 1.4], colour))
    children.append({"name": "Buoys", "children": buoys})

    finish = []
    for col in range(10):
        for row in range(2):
            colour = "#1c1c1c" if (col + row) % 2 == 0 else "#ffffff"
            finish.append(box(f"Check{col}_{row}", [-HALF_WIDTH + 1 + 2 * col, 0.01, TRACK_END - 2 + 1 + 2 * row],
                              [2, 0.02, 2], colour))
    finish.append(box("ArchLeft", [-HALF_WIDTH - 1, 4, TRACK_END], [1, 8, 1], "#ffcc33"))
    finish.append(box("ArchRight", [HALF_WIDTH + 1, 4, TRACK_END], [1, 8, 1], "#ffcc33"))
    finish.append(box("ArchTop", [0, 8.5, TRACK_END], [2 * HALF_WIDTH + 3, 1.2, 1], "#ff4b3e"))
    children.append({"name": "Finish", "children": finish})

    level = {"name": "Scene", "children": children}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(level, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/Prefabs/Scene.json")
