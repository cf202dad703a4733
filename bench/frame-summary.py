#!/usr/bin/env python3
"""Summarises a frame-time file of `prankbox scenario --frame-times` ("INDEX MILLISECONDS PANEL"
per frame): per game, the frames, p50, p99, the worst frame, the worst frame of the first and of
the second visit, and the frames over the budget of one frame at 60 Hz."""
import sys

BUDGET_MS = 1000.0 / 60.0
# A game's panels share their name's stem: GunMenuPanel and GunGamePanel are the gun.
SUFFIXES = ("MenuPanel", "GamePanel", "Panel")


def game_of(panel):
    for s in SUFFIXES:
        if panel.endswith(s) and panel != s:
            return panel[: -len(s)]
    return panel


def percentile(sorted_values, p):
    # Nearest rank: the smallest value with at least p % of the values at or below it.
    if not sorted_values:
        return 0.0
    k = max(0, min(len(sorted_values) - 1, -(-len(sorted_values) * p // 100) - 1))
    return sorted_values[int(k)]


def main():
    if len(sys.argv) < 2:
        print("usage: frame-summary.py FRAME-TIMES [TITLE]", file=sys.stderr)
        return 2
    title = sys.argv[2] if len(sys.argv) > 2 else sys.argv[1]
    games = {}  # game -> {"all": [...], "visits": [[...], ...]}
    order = []
    last = None
    with open(sys.argv[1]) as f:
        for line in f:
            parts = line.split()
            if len(parts) != 3:
                continue
            ms, game = float(parts[1]), game_of(parts[2])
            if game not in games:
                games[game] = {"all": [], "visits": []}
                order.append(game)
            g = games[game]
            if game != last:
                g["visits"].append([])
            g["all"].append(ms)
            g["visits"][-1].append(ms)
            last = game
    everything = sorted(ms for g in games.values() for ms in g["all"])
    print(f"{title}: {len(everything)} frames, {sum(everything) / 1000:.2f} s of frame thread")
    print(f"{'game':<12}{'frames':>7}{'p50':>8}{'p99':>8}{'max':>8}{'1st max':>9}{'2nd max':>9}"
          f"{'>16.7':>7}")
    for game in order + ["all"]:
        if game == "all":
            values, visits = everything, []
        else:
            values, visits = sorted(games[game]["all"]), games[game]["visits"]
        # The menu is visited between every game: its first and second visits say little.
        first = f"{max(visits[0]):.2f}" if visits else "-"
        second = f"{max(visits[1]):.2f}" if len(visits) > 1 else "-"
        over = sum(1 for v in values if v > BUDGET_MS)
        print(f"{game:<12}{len(values):>7}{percentile(values, 50):>8.2f}"
              f"{percentile(values, 99):>8.2f}{values[-1]:>8.2f}{first:>9}{second:>9}"
              f"{over:>7}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
