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
import random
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


def box(name, position, scale, color, rotation=None, **extra):
    return mesh(name, "box", position, scale, color, rotation, **extra)


def mesh(name, kind, position, scale, color, rotation=None, **extra):
    transform = {"position": position, "scale": scale}
    if rotation:
        transform["rotation"] = rotation
    renderer = {"type": "MeshRenderer", "mesh": kind, "color": color}
    renderer.update(extra)
    return {"name": name, "transform": transform, "components": [renderer]}


WATER_COLOUR = "#1593d2"


def water(position, scale):
    return mesh("Water", "plane", position, scale, WATER_COLOUR, surface="water")


def lamps(z_from, z_to, step, top):
    """Lamp posts over both kerbs: they stream past and show the speed."""
    posts = []
    for k, z in enumerate(range(int(z_from), int(z_to), step)):
        for side, x in (("L", -HALF_WIDTH - 0.4), ("R", HALF_WIDTH + 0.4)):
            inward = 1 if x < 0 else -1
            posts.append(box(f"Post{side}{k}", [x, top + 3.3, z], [0.28, 6.6, 0.28], "#e9edf3", castsShadow=True))
            posts.append(box(f"Arm{side}{k}", [x + inward * 1.0, top + 6.5, z], [2.2, 0.22, 0.3], "#e9edf3"))
            posts.append(box(f"Lamp{side}{k}", [x + inward * 1.9, top + 6.3, z], [0.8, 0.2, 0.5], "#fff4c2",
                             lit=False))
    return posts


def islands(z_from, z_to, water_y, seed):
    """Low islands with palms and rocks out on the water, both sides, at varied distances."""
    rng = random.Random(seed)
    out = []
    z = z_from
    k = 0
    while z < z_to:
        side = -1 if k % 2 == 0 else 1
        x = side * rng.uniform(38, 110)
        r = rng.uniform(8, 18)
        out.append(mesh(f"Island{k}", "cylinder", [x, water_y + 0.2, z], [r, 1.2, r * rng.uniform(0.8, 1.3)],
                        "#f2d9a0", receivesShadow=True))
        out.append(mesh(f"Grass{k}", "cylinder", [x, water_y + 0.9, z], [r * 0.7, 0.4, r * 0.6], "#6cc04a"))
        for p in range(rng.randint(1, 3)):
            px = x + rng.uniform(-r * 0.25, r * 0.25)
            pz = z + rng.uniform(-r * 0.2, r * 0.2)
            h = rng.uniform(6, 10)
            out.append(mesh(f"Trunk{k}_{p}", "cylinder", [px, water_y + 1 + h / 2, pz], [0.6, h, 0.6], "#a0703f"))
            # Fronds as crossed flat boxes: a handful of triangles where a sphere has hundreds.
            turn = rng.uniform(0, 90)
            for f in range(3):
                out.append(box(f"Frond{k}_{p}_{f}", [px, water_y + 1.1 + h, pz], [5.0, 0.35, 1.3], "#3fae49",
                               rotation=[rng.uniform(-12, 12), turn + 60 * f, rng.uniform(-10, 10)]))
        # A rock or two nearer the track.
        rx = side * rng.uniform(16, 30)
        rs = rng.uniform(1.5, 3.2)
        out.append(mesh(f"Rock{k}", "box", [rx, water_y + 0.1, z + rng.uniform(-20, 20)], [rs * 1.4, rs, rs * 1.2],
                        "#8c96a3", rotation=[rng.uniform(-20, 20), rng.uniform(0, 90), rng.uniform(10, 35)],
                        receivesShadow=True))
        z += rng.uniform(60, 100)
        k += 1
    return out


def main(out):
    length = TRACK_END - TRACK_START
    centre = (TRACK_START + TRACK_END) / 2
    children = [
        {"name": "CarStart", "transform": {"position": [0, 0, 0]}},
        {"name": "CarEnd", "transform": {"position": [0, 0, TRACK_END]}},
        box("Road", [0, -0.3, centre], [2 * HALF_WIDTH, 0.6, length], "#565d69", receivesShadow=True),
        # White edge lines.
        box("EdgeL", [-HALF_WIDTH + 0.6, 0.005, centre], [0.3, 0.01, length], "#f4f1e8"),
        box("EdgeR", [HALF_WIDTH - 0.6, 0.005, centre], [0.3, 0.01, length], "#f4f1e8"),
        # The water reaches from far behind the start to the finish; the
        # finish zone brings its own, lower water beyond.
        water([0, -1.4, (-1200 + TRACK_END + 10) / 2], [3000, 1, TRACK_END + 10 + 1200]),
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

    # The centre line in dashes, which stream past faster than a solid line.
    dashes = [box(f"Dash{k}", [0, 0.005, z + 3], [0.35, 0.01, 6], "#f4f1e8")
              for k, z in enumerate(range(int(TRACK_START), int(TRACK_END), 12))]
    children.append({"name": "Lane", "children": dashes})
    children.append({"name": "Lamps", "children": lamps(TRACK_START + 10, TRACK_END - 20, 48, 0.3)})
    children.append({"name": "Islands", "children": islands(TRACK_START, TRACK_END + 200, -1.4, 7)})

    piers = []
    for k, z in enumerate(range(int(TRACK_START) + 20, int(TRACK_END), 40)):
        for side, x in (("L", -HALF_WIDTH + 1.5), ("R", HALF_WIDTH - 1.5)):
            piers.append(mesh(f"Pier{side}{k}", "cylinder", [x, -1.6, z], [1.6, 2.4, 1.6], "#8a8f99",
                              receivesShadow=True))
    children.append({"name": "Piers", "children": piers})

    buoys = []
    for k, z in enumerate(range(int(TRACK_START) + 30, int(TRACK_END), 60)):
        for side, x in (("L", -22.0), ("R", 22.0)):
            colour = "#ff5a4f" if k % 2 == 0 else "#ffd23f"
            buoys.append(mesh(f"Buoy{side}{k}", "sphere", [x, -1.1, z], [1.4, 1.4, 1.4], colour, receivesShadow=True))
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
    label = f"X{n}"
    jackpot = n == TILES
    trim = "#ffd23f" if jackpot else "#ffffff"
    children = [
        # Child 0: the sparkle that runs along the pad when the car reaches it.
        effect("Sparkle", [0, top + 0.3, mid], burst=160, duration=0.3, lifetime=[0.7, 1.4], speed=[3, 9],
               direction=[0, 1, 0], spread=35, area=[18, 0.2, PAD_LENGTH - 10], size=[0.9, 0.1],
               colors=["#ffffff", "#fff3a0", "#ffd23f"], gravity=6, shape="spark", additive=True),
        # The pad the car drives over; thrown bricks land on it.
        {"name": "Pad", "transform": {"position": [0, top - 0.5, mid], "scale": [20, 1, PAD_LENGTH]},
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": colour, "bevel": 0.25,
                         "receivesShadow": True},
                        {"type": "BoxCollider", "size": [1, 1, 1], "layer": "Ground"}]},
        box("TrimL", [-10.3, top - 0.3, mid], [0.8, 1.2, PAD_LENGTH], trim),
        box("TrimR", [10.3, top - 0.3, mid], [0.8, 1.2, PAD_LENGTH], trim),
        box("Stripe", [0, top + 0.01, -PAD_BACK + 3], [20, 0.02, 2], trim),
        # The landing mark at the tile's point, where the car is set down.
        mesh("MarkRing", "cylinder", [0, top + 0.02, 0], [13, 0.04, 13], "#ffffff"),
        mesh("Mark", "cylinder", [0, top + 0.04, 0], [10, 0.04, 10], colour),
        # The multiplier, painted on the pad and on a high sign over it (high enough to stay
        # out of the way of the view of a car standing at the pad's entrance or on the mark).
        text("Number", [0, top + 0.06, -PAD_BACK + 18], [90, 0, 0], label, 12 if jackpot else 16, "#ffffff"),
        box("SignPostL", [-10.5, top + 10.5, SIGN_Z], [0.8, 21, 0.8], trim if jackpot else "#e8ecf2"),
        box("SignPostR", [10.5, top + 10.5, SIGN_Z], [0.8, 21, 0.8], trim if jackpot else "#e8ecf2"),
        box("SignBoard", [0, top + 18, SIGN_Z], [20, 6, 0.6], colour, bevel=0.35),
        text("SignNumber", [0, top + 18, SIGN_Z - 0.35], [0, 0, 0], label, 5, "#ffffff"),
    ]
    if jackpot:
        # The last tile is the jackpot: a gold frame round its sign, gold bands on the pad and a
        # shower of gold that never stops.
        children += [
            box("JackpotFrame", [0, top + 18, SIGN_Z + 0.1], [22, 8, 0.4], "#ffd23f", bevel=0.3),
            box("JackpotTop", [0, top + 22.6, SIGN_Z], [23, 1.2, 1.2], "#ffb000", bevel=0.2),
            box("JackpotBandA", [0, top + 0.012, -PAD_BACK + 30], [20, 0.02, 1.5], "#ffd23f"),
            box("JackpotBandB", [0, top + 0.012, -PAD_BACK + 60], [20, 0.02, 1.5], "#ffd23f"),
            effect("JackpotGlow", [0, top + 18, SIGN_Z - 0.8], rate=60, duration=1, loop=True, playOnStart=True,
                   lifetime=[0.8, 1.6], speed=[1, 3], direction=[0, 1, 0], spread=60, area=[22, 8, 0.5],
                   size=[0.9, 0.1], colors=["#fff3a0", "#ffd23f", "#ffffff"], gravity=-0.5, shape="spark",
                   additive=True),
        ]
    for k, z in enumerate((-PAD_BACK + 8, mid, 4)):
        for side, x in (("L", -6.5), ("R", 6.5)):
            # Up to just under the pad's top, out of sight from above.
            children.append(mesh(f"Pillar{side}{k}", "cylinder", [x, (top - 1.3) / 2, z], [3, top + 0.7, 3], "#9aa3b2",
                                 receivesShadow=True))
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
    children.append(water([0, WATER_Y, ZONE_LENGTH / 2 - 20], [3000, 1, ZONE_LENGTH + 40]))
    children.append({"name": "Islands", "children": islands(150, ZONE_LENGTH, WATER_Y, 11)})
    # The runway's last stretch beyond the finish line, on pillars.
    children.append(box("Runway", [0, -0.3, 10], [2 * HALF_WIDTH, 0.6, 20], "#565d69", receivesShadow=True))
    for side, x in (("L", -6.5), ("R", 6.5)):
        children.append(mesh(f"RunwayPillar{side}", "cylinder", [x, (WATER_Y - 0.6) / 2, 16],
                             [3, -WATER_Y - 0.6, 3], "#9aa3b2", receivesShadow=True))
    buoys = []
    for k, z in enumerate(range(30, int(ZONE_LENGTH), 60)):
        for side, x in (("L", -22.0), ("R", 22.0)):
            colour = "#ff5a4f" if k % 2 == 0 else "#ffd23f"
            buoys.append(mesh(f"Buoy{side}{k}", "sphere", [x, WATER_Y + 0.3, z], [1.4, 1.4, 1.4], colour,
                              receivesShadow=True))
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
