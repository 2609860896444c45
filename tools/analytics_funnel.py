"""The level funnel of tools/analytics: simulated players, and the page the designers read."""
import json
import os
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


def level_range(text):
    a, _, b = text.partition("-")
    if not a.isdigit() or not b.isdigit() or int(a) != 1 or int(b) < 1:
        raise SystemExit("analytics: --levels must be 1-N (players start at level 1)")
    return int(b)


def players_dir(d):
    return os.path.join(os.path.abspath(d), "players")


def outbox_lines(d):
    """The event ids of every report line in the simulated players' outboxes, by player folder."""
    out = {}
    root = players_dir(d)
    if not os.path.isdir(root):
        return out
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name, "analytics.ndjson")
        ids = []
        try:
            with open(path, errors="replace") as f:
                for line in f:
                    try:
                        j = json.loads(line)
                        ids.append(f"{j['session']}-{j['seq']}")
                    except (ValueError, KeyError, TypeError):
                        pass
        except OSError:
            continue
        out[name] = ids
    return out


def missing_lines(sql, port, outboxes):
    """Lines of each outbox that the store does not hold, by player folder (only those with any)."""
    held = set()
    sessions = sorted({i.rsplit("-", 1)[0] for ids in outboxes.values() for i in ids})
    for at in range(0, len(sessions), 500):
        listed = ", ".join(f"'{s}'" for s in sessions[at:at + 500] if s.isalnum())
        if listed:
            held.update(sql(port, f"SELECT DISTINCT event_id FROM pelk.events WHERE session IN ({listed}) "
                                  "FORMAT TabSeparated").split())
    missing = {}
    for name, ids in outboxes.items():
        n = sum(1 for i in ids if i not in held)
        if n:
            missing[name] = n
    return missing


def simulate(a, port):
    last = level_range(a.levels)
    if not os.path.exists(a.game):
        raise SystemExit(f"analytics: no game at {a.game}: build it first (cmake --build --preset default)")
    import importlib.machinery
    tool = importlib.machinery.SourceFileLoader("analytics_tool", os.path.join(os.path.dirname(__file__), "analytics")).load_module()
    # This copy of the tool asks the folder's server with its admin password too.
    tool.FOLDER["dir"] = os.path.abspath(a.dir)
    root = players_dir(a.dir)
    # A new simulation plays new players; the store keeps what earlier ones sent.
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)

    st = tool.read_state(os.path.abspath(a.dir))
    store = ["--analytics-url", st["ingest_url"], "--analytics-ca", st["ca_file"],
             "--analytics-password-file", st["password_file"]]

    def player(i):
        return os.path.join(root, f"player-{i:05d}")

    def play(i):
        cmd = [a.game, "--headless", "--analytics-consent", "yes", "--simulated-player", str(last),
               "--seed", str(a.seed * 100000 + i), "--seconds", "3600", "--data-dir", player(i),
               "--analytics-url", tool.ingest_url(port)]
        r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"player {i}: exit {r.returncode}: {r.stderr[-500:]}")

    def start_again(name):
        # What a player's next start does first: send what the last one could not.
        # The store keeps its address and certificate across restarts: the same options reach it.
        subprocess.run([a.game, "--headless", "--seconds", "0.05", "--data-dir", os.path.join(root, name)] + store,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        list(pool.map(play, range(a.players)))
    outboxes = outbox_lines(a.dir)
    written = sum(len(v) for v in outboxes.values())
    missing = {}
    for attempt in range(a.restarts + 1):
        try:
            missing = missing_lines(tool.sql, tool.server_port(a.dir), outboxes)
        except tool.Failure:
            missing = {name: len(ids) for name, ids in outboxes.items() if ids}
        if not missing:
            break
        if attempt == a.restarts:
            break
        time.sleep(min(0.2 * 2 ** attempt, 5.0))
        with ThreadPoolExecutor(max_workers=a.jobs) as pool:
            list(pool.map(start_again, sorted(missing)))
        outboxes = outbox_lines(a.dir)
        written = sum(len(v) for v in outboxes.values())
    if missing:
        print(f"analytics: {a.players} players wrote {written} reports; {sum(missing.values())} of them "
              f"({len(missing)} players) are missing from the store; their outboxes are kept in {root}",
              file=sys.stderr)
        return 1
    print(f"analytics: {a.players} players wrote {written} reports, all held by the store")
    return 0


def query_rows(sql, port, q):
    out = sql(port, q + " FORMAT TabSeparated")
    return [line.split("\t") for line in out.splitlines() if line]


def report(a, port, sql):
    q_started = """SELECT toUInt32(level) AS l, uniqExact(session) FROM pelk.events FINAL
        WHERE event = 'level_started' GROUP BY l ORDER BY l"""
    q_won = """SELECT toUInt32(level) AS l, uniqExact(session) FROM pelk.events FINAL
        WHERE event = 'level_finished' AND completed = 1 GROUP BY l ORDER BY l"""
    # Failed tries of a level before a player's first win of it, over the players who won it.
    q_tries = """SELECT l, avg(arrayCount((s, c, w) -> s < w AND c = 0, seqs, done, arrayResize([win], length(seqs), win))), count() FROM (
        SELECT toUInt32(level) AS l, session, minIf(seq, completed = 1) AS win,
               groupArray(seq) AS seqs, groupArray(completed) AS done
        FROM pelk.events FINAL WHERE event = 'level_finished'
        GROUP BY l, session HAVING countIf(completed = 1) > 0)
        GROUP BY l ORDER BY l"""
    q_totals = "SELECT count(), uniqExact(session), min(time), max(time) FROM pelk.events FINAL"
    started = {int(l): int(n) for l, n in query_rows(sql, port, q_started)}
    won = {int(l): int(n) for l, n in query_rows(sql, port, q_won)}
    tries = {int(l): float(v) for l, v, _ in query_rows(sql, port, q_tries)}
    events, sessions, first, last = query_rows(sql, port, q_totals)[0]
    if not started:
        raise SystemExit("analytics: the store holds no reports yet (tools/analytics simulate)")

    out = os.path.abspath(a.out)
    pictures = os.path.join(os.path.dirname(out), "analytics")
    os.makedirs(pictures, exist_ok=True)
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        raise SystemExit("analytics: gnuplot is not installed (apt-get install gnuplot-nox)")
    # Levels of the range that no player reached keep their row (all zero).
    levels = sorted(set(started) | set(range(1, level_range(a.levels) + 1)))
    rows = []
    for l in levels:
        s, w = started.get(l, 0), won.get(l, 0)
        rate = 100.0 * w / s if s else 0.0
        t = tries.get(l)
        rows.append((l, s, w, rate, t))
        plot_level(gnuplot, os.path.join(pictures, f"level-{l:02d}.png"), l, s, w, rate, t, max(started.values()))
    plot_funnel(gnuplot, os.path.join(pictures, "funnel.png"), rows)

    rel = os.path.relpath(pictures, os.path.dirname(out))
    md = ["# Level funnel: an example", "",
          f"From the analytics store: {events} reports of {sessions} sessions ({first} to {last} UTC),",
          f"written by `tools/analytics simulate --players {sessions} --levels 1-12` ({sessions} simulated players, each",
          "its own session, pressing at a random place, dragging to a random aim and holding for a random",
          "time; after a loss a player tries again until their patience, 2 to 8 tries a level, runs out)",
          "and read by `tools/analytics report`. Counts read the table with `FINAL`.", "",
          "- **started**: players who started the level at least once;",
          "- **finished**: players who won it;",
          "- **completion rate**: finished / started;",
          "- **failed tries before the first win**: the average, over the players who won the level, of",
          "  the tries they lost before winning it.", "",
          f"![funnel]({rel}/funnel.png)", "",
          "| level | started | finished | completion rate | failed tries before the first win |",
          "|---:|---:|---:|---:|---:|"]
    for l, s, w, rate, t in rows:
        md.append(f"| {l} | {s} | {w} | {rate:.0f} % | {'' if t is None else f'{t:.2f}'} |")
    unreached = [l for l, s, *_ in rows if s == 0]
    if unreached:
        md += ["", f"No player reached level{'s' if len(unreached) > 1 else ''} "
               f"{', '.join(map(str, unreached))}: their plots are empty."]
    md.append("")
    for l, *_ in rows:
        md += [f"### Level {l}", "", f"![level {l}]({rel}/level-{l:02d}.png)", ""]
    with open(out, "w") as f:
        f.write("\n".join(md))
    print(f"analytics: wrote {out} and {len(rows) + 1} plots in {pictures}")


def run_gnuplot(gnuplot, script):
    r = subprocess.run([gnuplot], input=script, text=True, capture_output=True)
    if r.returncode != 0:
        raise SystemExit(f"analytics: gnuplot failed: {r.stderr}")


def plot_level(gnuplot, path, level, started, won, rate, tries, most):
    t = 0.0 if tries is None else tries
    script = f"""set terminal pngcairo size 900,320 font "DejaVu Sans,10"
set output "{path}"
set multiplot layout 1,3 title "Level {level}"
set style fill solid 0.8 border -1
set boxwidth 0.6
set grid ytics
unset key
set title "players"
set yrange [0:{most * 1.15:.1f}]
set xtics ("started" 0, "finished" 1)
plot "-" using 1:2 with boxes lc rgb "#4a7fb5", "-" using 1:2:(sprintf("%d", $2)) with labels offset 0,0.7
0 {started}
1 {won}
e
0 {started}
1 {won}
e
set title "completion rate"
set yrange [0:115]
set ytics 0,25,100
set format y "%g %%"
set xtics ("finished / started" 0)
set xrange [-1:1]
plot "-" using 1:2 with boxes lc rgb "#5a9e52", "-" using 1:2:(sprintf("%.0f %%", $2)) with labels offset 0,0.7
0 {rate:.2f}
e
0 {rate:.2f}
e
set title "failed tries before the first win"
set format y "%g"
set yrange [0:{max(t * 1.3, 1.0):.2f}]
set ytics autofreq
set xtics ("average" 0)
{'set label "nobody won it" at 0,0.5 center' if tries is None else ''}
plot "-" using 1:2 with boxes lc rgb "#c77c30", "-" using 1:2:({'""' if tries is None else 'sprintf("%.2f", $2)'}) with labels offset 0,0.7
0 {t:.3f}
e
0 {t:.3f}
e
unset multiplot
"""
    run_gnuplot(gnuplot, script)


def plot_funnel(gnuplot, path, rows):
    data = "\n".join(f"{l} {s} {w} {rate:.2f}" for l, s, w, rate, _ in rows)
    script = f"""set terminal pngcairo size 900,400 font "DejaVu Sans,10"
set output "{path}"
set title "Players per level"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set grid ytics
set key top right
set xlabel "level"
set ylabel "players"
set y2label "completion rate"
set y2range [0:110]
set y2tics 0,25,100
set format y2 "%g %%"
set yrange [0:{max(s for _, s, _, _, _ in rows) * 1.1:.1f}]
plot "-" using 2:xtic(1) title "started" lc rgb "#4a7fb5", "-" using 3 title "finished" lc rgb "#5a9e52", "-" using ($0):4 axes x1y2 with linespoints lw 2 pt 7 lc rgb "#c77c30" title "completion rate"
{data}
e
{data}
e
{data}
e
"""
    run_gnuplot(gnuplot, script)
