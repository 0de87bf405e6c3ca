#!/usr/bin/env python3
"""Writes the level templates: assets/Prefabs/Scene.json (the straight track
from CarStart (the origin) to CarEnd with the finish trigger, striped kerbs,
piers into the water, buoys, and the water itself) and
assets/Prefabs/EndScene.json (the finish zone beyond CarEnd: the runway's
end, ten multiplier tiles on pillars, the celebration effects and the lower
water of the bridge). Run from the repository root; the output is committed,
so this only runs when the level's look changes."""
import json
import os
import sys

TRACK_START = -40.0
TRACK_END = 1600.0  # CarEnd
HALF_WIDTH = 10.0
KERB_SEGMENT = 4.0

# The finish zone, in its own space (its origin is CarEnd). The game lays tile
# n out at (0, -5, 232 n): its origin sits at the water and its pad's top at y 0.
TILES = 10
TILE_SPACING = 232.0
TILE_DEPTH = 5.0
PAD_LENGTH = 110.0  # from 100 before the tile's point to 10 past it
PAD_BACK = 100.0
SIGN_Z = -60.0
WATER_Y = -4.8  # in the finish zone's space; the jump ends 5 below the road
ZONE_LENGTH = 2700.0
TILE_COLOURS = ["#3fa7ff", "#35c3e8", "#2fd0b0", "#4fd46a", "#9ad63c",
                "#e6d23a", "#ffb22e", "#ff8a2a", "#ff5a3c", "#b65cff"]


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
        # The water reaches from far behind the start to the finish; the
        # finish zone brings its own, lower water beyond.
        mesh("Water", "plane", [0, -1.4, (-1200 + TRACK_END + 10) / 2], [3000, 1, TRACK_END + 10 + 1200], "#36b3ea"),
        # Entering it ends the track: the car runs on over the water.
        {"name": "EndColl", "transform": {"position": [0, 0, TRACK_END]},
         "components": [{"type": "EndColl"},
                        {"type": "BoxCollider", "size": [2 * HALF_WIDTH + 4, 12, 1], "center": [0, 6, 0],
                         "trigger": True, "layer": "Finish"}]},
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
    for k, z in enumerate(range(int(TRACK_START) + 30, int(TRACK_END), 60)):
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

    write({"name": "Scene", "children": children}, os.path.join(out, "Scene.json"))
    write(end_scene(), os.path.join(out, "EndScene.json"))


def write(template, path):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(template, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def effect(name, position, **settings):
    return {"name": name, "transform": {"position": position},
            "components": [dict({"type": "ParticleEffect"}, **settings)]}


def text(name, position, rotation, label, size, color):
    return {"name": name, "transform": {"position": position, "rotation": rotation},
            "components": [{"type": "WorldText", "text": label, "size": size, "color": color,
                            "outline": 0.08, "outlineColor": "#1d2b4fff"}]}


def tile(n):
    """Tile n in its own space: the origin at the water, the pad's top 5 above it."""
    colour = TILE_COLOURS[n - 1]
    top = TILE_DEPTH
    mid = -PAD_BACK + PAD_LENGTH / 2
    label = f"x{n}"
    children = [
        # Child 0: the sparkle that runs along the pad when the car reaches it.
        effect("Sparkle", [0, top + 0.3, mid], burst=160, duration=0.3, lifetime=[0.7, 1.4], speed=[3, 9],
               direction=[0, 1, 0], spread=35, area=[18, 0.2, PAD_LENGTH - 10], size=[0.9, 0.1],
               colors=["#ffffff", "#fff3a0", "#ffd23f"], gravity=6, shape="spark", additive=True),
        # The pad the car drives over; thrown bricks land on it.
        {"name": "Pad", "transform": {"position": [0, top - 0.5, mid], "scale": [20, 1, PAD_LENGTH]},
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": colour},
                        {"type": "BoxCollider", "size": [1, 1, 1], "layer": "Ground"}]},
        box("TrimL", [-10.3, top - 0.3, mid], [0.8, 1.2, PAD_LENGTH], "#ffffff"),
        box("TrimR", [10.3, top - 0.3, mid], [0.8, 1.2, PAD_LENGTH], "#ffffff"),
        box("Stripe", [0, top + 0.01, -PAD_BACK + 3], [20, 0.02, 2], "#ffffff"),
        # The landing mark at the tile's point, where the car is set down.
        mesh("MarkRing", "cylinder", [0, top + 0.02, 0], [13, 0.04, 13], "#ffffff"),
        mesh("Mark", "cylinder", [0, top + 0.04, 0], [10, 0.04, 10], colour),
        # The multiplier, painted on the pad and on a high sign over it (high enough to stay
        # out of the way of the view of a car standing at the pad's entrance or on the mark).
        text("Number", [0, top + 0.06, -PAD_BACK + 18], [90, 0, 0], label, 16, "#ffffff"),
        box("SignPostL", [-10.5, top + 10.5, SIGN_Z], [0.8, 21, 0.8], "#e8ecf2"),
        box("SignPostR", [10.5, top + 10.5, SIGN_Z], [0.8, 21, 0.8], "#e8ecf2"),
        box("SignBoard", [0, top + 18, SIGN_Z], [20, 6, 0.6], colour),
        text("SignNumber", [0, top + 18, SIGN_Z - 0.35], [0, 0, 0], label, 5, "#ffffff"),
    ]
    for k, z in enumerate((-PAD_BACK + 8, mid, 4)):
        for side, x in (("L", -6.5), ("R", 6.5)):
            # Up to just under the pad's top, out of sight from above.
            children.append(mesh(f"Pillar{side}{k}", "cylinder", [x, (top - 1.3) / 2, z], [3, top + 0.7, 3], "#9aa3b2"))
    return {"name": f"Tile{n}", "transform": {"position": [0, -TILE_DEPTH, TILE_SPACING * n]},
            "components": [{"type": "EndSceneItem"},
                           # Tall enough to catch the car anywhere in its jump's arc.
                           {"type": "BoxCollider", "size": [24, 24, PAD_LENGTH + 2], "center": [0, 11, mid],
                            "trigger": True, "layer": "Tile"}],
            "children": children}


def celebration():
    """Four effects around the car at the run's end (the group is moved there)."""
    confetti = dict(burst=110, duration=0.2, lifetime=[2.0, 3.0], speed=[9, 15], spread=25, size=[0.55, 0.45],
                    colors=["#ff4b6e", "#ffd23f", "#3fd0ff", "#7cff6b", "#b07bff", "#ffffff"], gravity=7,
                    drag=0.9, spin=540, shape="square")
    firework = dict(burst=180, duration=0.2, lifetime=[1.1, 1.8], speed=[10, 15], spread=180, size=[1.3, 0.2],
                    gravity=3, drag=1.3, shape="spark", additive=True)
    return {"name": "FX", "children": [
        effect("ConfettiL", [-9, 2, 10], direction=[0.35, 1, 0.2], **confetti),
        effect("ConfettiR", [9, 2, 10], direction=[-0.35, 1, 0.2], **confetti),
        effect("FireworkGold", [-9, 14, 38], colors=["#fff3a0", "#ffd23f", "#ff9a2a"], **firework),
        effect("FireworkPink", [9, 16, 44], colors=["#ff7ad9", "#8fd8ff", "#ffffff"], **firework),
    ]}


def end_scene():
    children = [tile(n) for n in range(1, TILES + 1)]
    children.append(celebration())
    children.append(mesh("Water", "plane", [0, WATER_Y, ZONE_LENGTH / 2 - 20], [3000, 1, ZONE_LENGTH + 40], "#36b3ea"))
    # The runway's last stretch beyond the finish line, on pillars.
    children.append(box("Runway", [0, -0.3, 10], [2 * HALF_WIDTH, 0.6, 20], "#5d6470"))
    for side, x in (("L", -6.5), ("R", 6.5)):
        children.append(mesh(f"RunwayPillar{side}", "cylinder", [x, (WATER_Y - 0.6) / 2, 16],
                             [3, -WATER_Y - 0.6, 3], "#9aa3b2"))
    buoys = []
    for k, z in enumerate(range(30, int(ZONE_LENGTH), 60)):
        for side, x in (("L", -22.0), ("R", 22.0)):
            colour = "#ff5a4f" if k % 2 == 0 else "#ffd23f"
            buoys.append(mesh(f"Buoy{side}{k}", "sphere", [x, WATER_Y + 0.3, z], [1.4, 1.4, 1.4], colour))
    children.append({"name": "Buoys", "children": buoys})
    return {"name": "EndScene", "children": children}


USAGE = "usage: tools/make_level.py [PREFABS DIR]   (default assets/Prefabs; run from the repository root)"

if __name__ == "__main__":
    args = sys.argv[1:]
    if args in (["-h"], ["--help"]):
        print(USAGE)
        sys.exit(0)
    if len(args) > 1 or (args and args[0].startswith("-")):
        print(USAGE, file=sys.stderr)
        sys.exit(2)
    main(args[0] if args else "assets/Prefabs")
