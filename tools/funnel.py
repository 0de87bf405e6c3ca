"""The funnel of a player's events, run by run, and the balance plots drawn from it.

The game logs a small set of events through its analytics queue (game/services/Funnel.h):
run_start (level, bricks, coins), run_end (ending, tile, bricks, seconds), ad_shown and
ad_reward (placement), upgrade (which, price, paid), each with "t", the game's seconds since
launch. tools/balance reads them from the data folders of the sessions it played;
tools/report from what tools/config_server kept (--events FILE). Both draw the same plots.
"""

import csv
import json
import os

COLUMNS = ["player", "run", "level", "bricks_at_start", "coins_at_start", "gold_income_level",
           "initial_brick_level", "ending", "tile", "bricks_at_finish", "seconds", "ads_shown",
           "rewarded_ads", "interstitials", "ads_per_minute", "paid_nothing"]


def read_events(path):
    """The events of a JSON-lines file, in order; lines that are not events are skipped."""
    events = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if isinstance(event, dict) and isinstance(event.get("name"), str):
                events.append(event)
    return events


def runs_of(player, events):
    """One row per run that ended, from one player's events in the order they were logged."""
    rows = []
    upgrades = {"gold_income": 0, "initial_brick": 0}
    ads = {"shown": 0, "rewarded": 0, "interstitial": 0}
    current = None
    last_end_t = 0.0
    ads_since_end = 0
    for event in events:
        name, p = event["name"], event.get("params", {})
        t = float(p.get("t", 0) or 0)
        if name == "session_start":
            # A new launch starts its clock again.
            last_end_t = 0.0
        elif name == "upgrade" and p.get("which") in upgrades:
            upgrades[p["which"]] += 1
        elif name == "ad_shown":
            ads["shown"] += 1
            ads_since_end += 1
            if p.get("placement") == "interstitial":
                ads["interstitial"] += 1
            else:
                ads["rewarded"] += 1
        elif name == "run_start":
            current = {"level": int(p.get("level", 0)), "bricks_at_start": int(p.get("bricks", 0)),
                       "coins_at_start": int(p.get("coins", 0)),
                       "gold_income_level": 1 + upgrades["gold_income"],
                       "initial_brick_level": 1 + upgrades["initial_brick"]}
        elif name == "run_end" and current is not None:
            minutes = max(t - last_end_t, 1e-9) / 60.0
            tile = int(p.get("tile", 0))
            current.update({"player": player, "run": len(rows) + 1, "ending": p.get("ending", ""),
                            "tile": tile, "bricks_at_finish": int(p.get("bricks", 0)),
                            "seconds": float(p.get("seconds", 0)), "ads_shown": ads_since_end,
                            "rewarded_ads": ads["rewarded"], "interstitials": ads["interstitial"],
                            "ads_per_minute": ads_since_end / minutes, "paid_nothing": int(tile == 0)})
            rows.append(current)
            current = None
            last_end_t = t
            ads_since_end = 0
    return rows


def write_csv(rows, path):
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS)
        writer.writeheader()
        for row in rows:
            writer.writerow({k: (round(v, 4) if isinstance(v, float) else v) for k, v in row.items()})


def _by_run(rows, key):
    """Run number -> the values of `key` over the players."""
    table = {}
    for row in rows:
        table.setdefault(row["run"], []).append(row[key])
    return sorted(table.items())


def _rolling(values, window):
    out, total = [], 0.0
    for i, v in enumerate(values):
        total += v
        if i >= window:
            total -= values[i - window]
        out.append(total / min(i + 1, window))
    return out


def summary(rows):
    """A few figures of the whole, for the console and a closing note."""
    if not rows:
        return {"runs": 0}
    n = len(rows)
    seconds = sum(r["seconds"] for r in rows)
    late = [r for r in rows if r["run"] > max(r2["run"] for r2 in rows) // 2]
    return {
        "runs": n,
        "players": len({r["player"] for r in rows}),
        "mean_tile": sum(r["tile"] for r in rows) / n,
        "share_tile_10": sum(r["tile"] == 10 for r in rows) / n,
        "share_tile_10_late_half": sum(r["tile"] == 10 for r in late) / max(len(late), 1),
        "share_paying_nothing": sum(r["paid_nothing"] for r in rows) / n,
        "ads_per_minute": sum(r["ads_shown"] for r in rows) / max(sum(_gaps(rows)), 1e-9) * 60.0,
        "interstitials_per_run": sum(_interstitials_per_run(rows)) / n,
        "final_coins_mean": sum(_last(rows, "coins_at_start")) / max(len(_last(rows, "coins_at_start")), 1),
        "final_gold_income_level_mean": sum(_last(rows, "gold_income_level")) / max(
            len(_last(rows, "gold_income_level")), 1),
        "final_initial_brick_level_mean": sum(_last(rows, "initial_brick_level")) / max(
            len(_last(rows, "initial_brick_level")), 1),
        "mean_run_seconds": seconds / n,
    }


def _gaps(rows):
    return [r["ads_shown"] / r["ads_per_minute"] * 60.0 if r["ads_per_minute"] > 0 else r["seconds"]
            for r in rows]


def _interstitials_per_run(rows):
    prev = {}
    out = []
    for r in rows:
        out.append(r["interstitials"] - prev.get(r["player"], 0))
        prev[r["player"]] = r["interstitials"]
    return out


def _last(rows, key):
    last = {}
    for r in rows:
        last[r["player"]] = r[key]
    return list(last.values())


def plot(rows, out_dir, title):
    """The lab's five plots as PNG files in out_dir; returns their paths."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    os.makedirs(out_dir, exist_ok=True)
    paths = []

    def figure(name, ylabel, series, ylim=None):
        fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
        for label, xs, ys, lo, hi in series:
            line, = ax.plot(xs, ys, label=label, linewidth=1.6)
            if lo is not None:
                ax.fill_between(xs, lo, hi, color=line.get_color(), alpha=0.15, linewidth=0)
        ax.set_xlabel("run")
        ax.set_ylabel(ylabel)
        if ylim:
            ax.set_ylim(*ylim)
        ax.set_title(f"{title}: {ylabel}")
        ax.grid(True, alpha=0.3)
        if len(series) > 1:
            ax.legend()
        fig.tight_layout()
        path = os.path.join(out_dir, name)
        fig.savefig(path)
        plt.close(fig)
        paths.append(path)

    def mean_band(key, transform=float):
        table = _by_run(rows, key)
        xs = [run for run, _ in table]
        means = [sum(map(transform, v)) / len(v) for _, v in table]
        lows = [min(map(transform, v)) for _, v in table]
        highs = [max(map(transform, v)) for _, v in table]
        return xs, means, lows, highs

    xs, m, lo, hi = mean_band("tile")
    figure("tile.png", "tile reached (0: none)", [("mean over players (band: min to max)", xs, m, lo, hi)],
           ylim=(-0.3, 10.3))
    xs, m, lo, hi = mean_band("coins_at_start")
    figure("balance.png", "coins at the run's start", [("mean", xs, m, lo, hi)])
    xs, m, _, _ = mean_band("gold_income_level")
    xs2, m2, _, _ = mean_band("initial_brick_level")
    figure("upgrades.png", "upgrade level", [("gold income", xs, m, None, None),
                                             ("starting bricks", xs2, m2, None, None)])
    xs, m, _, _ = mean_band("ads_per_minute")
    figure("ads_per_minute.png", "ads a minute (between two run ends)",
           [("mean", xs, m, None, None), ("rolling mean of 20 runs", xs, _rolling(m, 20), None, None)])
    xs, m, _, _ = mean_band("paid_nothing")
    figure("paying_nothing.png", "share of runs paying nothing",
           [("rolling mean of 20 runs", xs, _rolling(m, 20), None, None)], ylim=(-0.02, 1.02))
    return paths
