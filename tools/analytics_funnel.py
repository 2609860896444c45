"""The level funnel of tools/analytics: simulated players, and the page the designers read."""
import json
import os
import shutil
import subprocess
import sys
import random
import time
from concurrent.futures import ThreadPoolExecutor


def level_range(text):
    a, _, b = text.partition("-")
    if not a.isdigit() or not b.isdigit() or int(a) != 1 or int(b) < 1:
        raise SystemExit("analytics: --levels must be 1-N (players start at level 1)")
    return int(b)


def players_dir(d):
    return os.path.join(os.path.abspath(d), "players")


def outbox_reports(d):
    """The reports of each simulated player's outbox, as (player folder, reports) in the folders'
    order; lines that do not parse are left out. Both the store's check and the report's own
    counts read the outboxes through this one walk."""
    root = players_dir(d)
    if not os.path.isdir(root):
        return
    for name in sorted(os.listdir(root)):
        try:
            with open(os.path.join(root, name, "analytics.ndjson"), errors="replace") as f:
                lines = f.readlines()
        except OSError:
            continue
        reports = []
        for line in lines:
            try:
                j = json.loads(line)
            except ValueError:
                continue
            if isinstance(j, dict):
                reports.append(j)
        yield name, reports


def outbox_lines(d):
    """The event ids of every report line in the simulated players' outboxes, by player folder."""
    return {name: [f"{j['session']}-{j['seq']}" for j in reports if "session" in j and "seq" in j]
            for name, reports in outbox_reports(d)}


def missing_lines(sql, port, outboxes):
    """Lines of each outbox that the store does not hold, by player folder (only those with any)."""
    held = set()
    sessions = sorted({i.rsplit("-", 1)[0] for ids in outboxes.values() for i in ids})
    for at in range(0, len(sessions), 500):
        listed = ", ".join(f"'{s}'" for s in sessions[at:at + 500] if s.isalnum())
        if listed:
            # In the body: a URL this long would be refused.
            held.update(sql(port, "", body=f"SELECT DISTINCT event_id FROM pelk.events WHERE session IN ({listed}) "
                                          "FORMAT TabSeparated").split())
    missing = {}
    for name, ids in outboxes.items():
        n = sum(1 for i in ids if i not in held)
        if n:
            missing[name] = n
    return missing


def shift_days(outbox, start, days_back):
    """Moves the times of the reports written from byte `start` on `days_back` days back: the
    sessions of a simulated day before today."""
    if days_back == 0:
        return
    import datetime
    with open(outbox, "rb") as f:
        head, tail = f.read(start), f.read()
    lines = []
    for raw in tail.splitlines(keepends=True):
        try:
            j = json.loads(raw)
            t = datetime.datetime.strptime(j["timestamp"], "%Y-%m-%dT%H:%M:%S.%fZ")
            j["timestamp"] = (t - datetime.timedelta(days=days_back)).strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"
            lines.append((json.dumps(j, separators=(",", ":"), ensure_ascii=False) + "\n").encode())
        except (ValueError, KeyError):
            lines.append(raw)
    with open(outbox + ".tmp", "wb") as f:
        f.write(head + b"".join(lines))
    os.replace(outbox + ".tmp", outbox)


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

    days = max(1, a.days)
    rules = random.Random(a.seed)
    # Who plays on which day: a player installs on a random day (the first for the first half of
    # the players, any day for the others) and has a keenness; on day d after its first it comes
    # back with probability keenness * 0.8^(d - first - 1).
    keen = [rules.uniform(0.2, 0.9) for _ in range(a.players)]
    first = [0 if i < a.players // 2 else rules.randrange(days) for i in range(a.players)]
    plays = [[d == first[i] or (d > first[i] and rules.random() < keen[i] * 0.8 ** (d - first[i] - 1))
              for d in range(days)] for i in range(a.players)]

    def play(i, day=0):
        online = days == 1
        cmd = [a.game, "--headless", "--analytics-consent", "yes", "--simulated-player", str(last),
               "--seed", str((a.seed * 100000 + i) * 100 + day), "--seconds", "3600",
               "--data-dir", player(i)] + (store if online else [])
        outbox = os.path.join(player(i), "analytics.ndjson")
        before = os.path.getsize(outbox) if os.path.exists(outbox) else 0
        r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"player {i}: exit {r.returncode}: {r.stderr[-500:]}")
        if not online:
            shift_days(outbox, before, days - 1 - day)

    def start_again(name):
        # What a player's next start does first: send what the last one could not. The store keeps
        # its address and certificate across restarts: the same options reach it. The start plays
        # no session of its own (a scene without the game), so the simulation's sessions stay
        # what they were.
        subprocess.run([a.game, "--headless", "--scene", "Demo", "--seconds", "0.05",
                        "--data-dir", os.path.join(root, name)] + store,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for day in range(days):
            list(pool.map(lambda i: play(i, day), [i for i in range(a.players) if plays[i][day]]))
    with open(os.path.join(root, "simulation.json"), "w") as f:
        json.dump({"players": a.players, "days": days, "seed": a.seed, "levels": a.levels,
                   "plays": [[int(x) for x in row] for row in plays]}, f)
    outboxes = outbox_lines(a.dir)
    written = sum(len(v) for v in outboxes.values())
    missing, unanswered = {}, None
    for attempt in range(a.restarts + 1):
        try:
            missing, unanswered = missing_lines(tool.sql, tool.server_port(a.dir), outboxes), None
        except tool.Failure as e:
            missing, unanswered = {name: len(ids) for name, ids in outboxes.items() if ids}, e
        if not missing:
            break
        if attempt == a.restarts:
            break
        time.sleep(min(0.2 * 2 ** attempt, 5.0))
        with ThreadPoolExecutor(max_workers=a.jobs) as pool:
            list(pool.map(start_again, sorted(missing)))
        outboxes = outbox_lines(a.dir)
        written = sum(len(v) for v in outboxes.values())
    if missing and unanswered:
        print(f"analytics: {a.players} players wrote {written} reports; the store does not answer, so none of "
              f"them is known to be held ({unanswered}); their outboxes are kept in {root}", file=sys.stderr)
        return 1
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


EVENTS = "pelk.events FINAL"


def pct(part, whole):
    return "no data" if not whole else f"{100.0 * part / whole:.0f} %"


def own_counts(d):
    """The simulation's own counts, from the outboxes it kept: players, sessions and level starts."""
    installs, sessions, started = set(), set(), {}
    for j in (j for _, reports in outbox_reports(d) for j in reports):
        installs.add(j.get("install"))
        if j.get("event") == "session_start":
            sessions.add(j.get("session"))
        if j.get("event") == "level_started":
            started.setdefault(int(j["level"]), set()).add(j.get("install"))
    return {"players": len(installs), "sessions": len(sessions),
            "started": {l: len(v) for l, v in started.items()}}


LVL = "toUInt32OrZero(level)"

# The page's questions, each one query of the store (the benchmark times them one by one).
QUERIES = {
    "totals": f"SELECT count(), uniqExact(install), uniqExact(session), min(time), max(time) FROM {EVENTS} "
              "WHERE install != ''",
    "started": f"SELECT {LVL} AS l, uniqExact(install) FROM {EVENTS} WHERE event = 'level_started' AND l > 0 "
               "GROUP BY l",
    "won": f"SELECT {LVL} AS l, uniqExact(install) FROM {EVENTS} WHERE event = 'level_finished' AND completed = 1 "
           "AND l > 0 GROUP BY l",
    "attempts": f"SELECT l, avg(c) FROM (SELECT {LVL} AS l, install, count() AS c FROM {EVENTS} "
                "WHERE event = 'level_finished' AND l > 0 GROUP BY l, install) GROUP BY l",
    # A try lasts from a level's start to its end, neighbours in its session's order: each session's
    # reports in order, beside the same shifted by one (a lambda capturing a session's whole array
    # would copy it for each of its elements).
    "seconds": f"""SELECT l, quantileExact(0.5)(d) FROM (
        SELECT arrayJoin(arrayMap((f_, pf_, l_, t_, pt_) -> (if(f_ = 1 AND pf_ = 0, l_, toUInt32(0)), (t_ - pt_) / 1000),
                                  fs, arrayPopBack(arrayPushFront(fs, toUInt8(1))), ls, ts,
                                  arrayPopBack(arrayPushFront(ts, toUInt64(0))))) AS p, p.1 AS l, p.2 AS d
        FROM (SELECT arrayMap(x -> x.2, s) AS fs, arrayMap(x -> x.3, s) AS ls, arrayMap(x -> x.4, s) AS ts FROM (
            SELECT arraySort(x -> x.1, groupArray((seq, toUInt8(event = 'level_finished'), {LVL},
                                                   toUInt64(time) * 1000 + client_ms))) AS s
            FROM {EVENTS} WHERE event IN ('level_started', 'level_finished') AND {LVL} > 0 GROUP BY session)))
        WHERE l > 0 AND d > 0 AND d < 3600 GROUP BY l""",
    "tries": f"""SELECT l, avg(arrayCount((s, c, w) -> s < w AND c = 0, seqs, done, arrayResize([win], length(seqs), win))),
        count() FROM (
        SELECT {LVL} AS l, install, minIf(seq + toUInt64(time) * 1000000, completed = 1) AS win,
               groupArray(seq + toUInt64(time) * 1000000) AS seqs, groupArray(completed) AS done
        FROM {EVENTS} WHERE event = 'level_finished' AND l > 0
        GROUP BY l, install HAVING countIf(completed = 1) > 0) GROUP BY l""",
    "cohorts": f"""SELECT first, count(), countIf(has(days, first + 1)), countIf(has(days, first + 7)) FROM (
        SELECT install, min(toDate(time)) AS first, groupUniqArray(toDate(time)) AS days FROM {EVENTS}
        WHERE event = 'session_start' AND install != '' GROUP BY install) GROUP BY first ORDER BY first""",
    "sessions": f"""SELECT count(), avg(s), quantileExact(0.5)(s), quantileExact(0.9)(s) FROM (
        SELECT visitParamExtractFloat(properties, 'seconds') AS s FROM {EVENTS} WHERE event = 'session_end')""",
    "coins": f"""SELECT toDate(time) AS d, sumIf(visitParamExtractInt(properties, 'coins'), event = 'coins_earned'),
        sumIf(visitParamExtractInt(properties, 'coins'), event = 'prize_claimed'), countIf(event = 'prize_claimed')
        FROM {EVENTS} WHERE event IN ('coins_earned', 'prize_claimed') GROUP BY d ORDER BY d""",
}


def report(a, port, sql):
    rows = lambda name: query_rows(sql, port, QUERIES[name])
    events, players, sessions, first, last = rows("totals")[0]
    if int(events) == 0:
        raise SystemExit("analytics: the store holds no reports yet (tools/analytics simulate)")
    span = f"{first[:10]} to {last[:10]}"
    started = {int(l): int(n) for l, n in rows("started")}
    won = {int(l): int(n) for l, n in rows("won")}
    attempts = {int(l): float(v) for l, v in rows("attempts")}
    seconds = {int(l): float(v) for l, v in rows("seconds")}
    tries = {int(l): float(v) for l, v, _ in rows("tries")}
    cohorts = rows("cohorts")
    session = rows("sessions")[0]
    coins = rows("coins")
    last_day = last[:10]

    out = os.path.abspath(a.out)
    pictures = os.path.join(os.path.dirname(out), "analytics")
    os.makedirs(pictures, exist_ok=True)
    for old in os.listdir(pictures):
        if old.startswith("level-") and old.endswith(".png"):
            os.remove(os.path.join(pictures, old))
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        raise SystemExit("analytics: gnuplot is not installed (apt-get install gnuplot-nox)")
    levels = sorted(set(started) | set(range(1, level_range(a.levels) + 1)))
    funnel = [(l, started.get(l, 0), won.get(l, 0)) for l in levels]
    plot_funnel(gnuplot, os.path.join(pictures, "funnel.png"), funnel, span)
    import datetime
    day = lambda t: datetime.date.fromisoformat(t)
    retention = []
    for c, n, d1, d7 in cohorts:
        n, d1, d7 = int(n), int(d1), int(d7)
        age = (day(last_day) - day(c)).days
        retention.append((c, n, d1 if age >= 1 else None, d7 if age >= 7 else None))
    plot_retention(gnuplot, os.path.join(pictures, "retention.png"), retention, span)
    plot_coins(gnuplot, os.path.join(pictures, "coins.png"), coins, span)

    rel = os.path.relpath(pictures, os.path.dirname(out))
    md = ["# Analytics: an example report", "",
          f"From the analytics store: {events} reports of {players} players (installs) in {sessions} sessions,",
          f"{span} (UTC), read by `tools/analytics report`. Counts read the table with `FINAL`; every",
          "figure says how many players it stands on, and a figure with no player behind it reads",
          "\"no data\", never 0 %.", ""]
    sim = os.path.join(players_dir(a.dir), "simulation.json")
    if os.path.exists(sim):
        with open(sim) as f:
            s = json.load(f)
        md += [f"The players are made up: `tools/analytics simulate --players {s['players']} --days {s['days']} "
               f"--levels {s['levels']} --seed {s['seed']}`. Each plays headless from its saved level, pressing at a",
               "random place, dragging to a random aim and holding for a random time, trying a lost level again",
               "until its patience (2 to 8 tries) runs out. Half the players install on the first day, the",
               "others on a random day; on each later day a player comes back with its own keenness (0.2 to",
               "0.9) times 0.8 per day since its first: by that rule 55 % of a cohort are back on day 1 and",
               "0.55 x 0.8^6 = 14 % on day 7, which the retention below should show.",
               "Headless players play far faster than real time, so their times (tries, sessions) are short.", ""]
        mine = own_counts(a.dir)
        theirs = {"players": int(players), "sessions": int(session[0]), "started": started}
        same = mine == theirs
        md += [f"Checked against the simulation's own outboxes: {mine['players']} players, {mine['sessions']} "
               f"sessions and every level's starting players {'are the same in the store' if same else 'DIFFER from the store'}.", ""]
        if not same:
            print(f"analytics: the store differs from the simulation: {mine} against {theirs}", file=sys.stderr)
    md += ["## Where players stop", "",
           "- **players**: installs that started the level at least once (the sample);",
           "- **finished**: installs that won it; **completion**: finished / players;",
           "- **attempts**: tries of the level per player who started it;",
           "- **time per try**: the median seconds from a try's start to its end;",
           "- **failed tries before the first win**: the average over the players who won it.", "",
           f"![Players per level, {span}]({rel}/funnel.png)", "",
           "| level | players | finished | completion | attempts | time per try | failed tries before the first win |",
           "|---:|---:|---:|---:|---:|---:|---:|"]
    for l, n, w in funnel:
        nd = "no data"
        md.append(f"| {l} | {n} | {w if n else nd} | {pct(w, n)} | {f'{attempts[l]:.2f}' if l in attempts else nd} "
                  f"| {f'{seconds[l]:.1f} s' if l in seconds else nd} | {f'{tries[l]:.2f}' if l in tries else nd} |")
    md += ["", "## Do players come back", "",
           "Players grouped by the day of their first session (the cohort); day-1 and day-7 retention are the",
           "share of the cohort with a session one and seven days after its first. A cohort too young for a",
           "day has no data for it.", "",
           f"![Retention by cohort, {span}]({rel}/retention.png)", "",
           "| cohort | players | day 1 | day 7 |", "|---|---:|---:|---:|"]
    for c, n, d1, d7 in retention:
        md.append(f"| {c} | {n} | {'no data' if d1 is None else pct(d1, n)} | {'no data' if d7 is None else pct(d7, n)} |")
    n, mean, median, p90 = session
    md += ["", "## Sessions", "",
           f"{n} sessions ended, {float(n) / max(int(players), 1):.1f} a player: median length {float(median):.1f} s, "
           f"mean {float(mean):.1f} s, 90 % under {float(p90):.1f} s.", "",
           "## Coins earned against claimed", "",
           "Coins that won levels added (earned) against the bonus coins of prizes taken (claimed).", "",
           f"![Coins per day, {span}]({rel}/coins.png)", "",
           "| day | earned | claimed | prizes |", "|---|---:|---:|---:|"]
    for d, e, c, k in coins:
        md.append(f"| {d} | {e} | {c} | {k} |")
    md.append("")
    with open(out, "w") as f:
        f.write("\n".join(md))
    print(f"analytics: wrote {out} and 3 charts in {pictures}")


def run_gnuplot(gnuplot, script):
    r = subprocess.run([gnuplot], input=script, text=True, capture_output=True)
    if r.returncode != 0:
        raise SystemExit(f"analytics: gnuplot failed: {r.stderr}")


def bar_chart(path, height, title, xlabel, ylabel):
    """The head of a gnuplot script for clustered bars, as every chart of the page draws them."""
    return f"""set terminal pngcairo size 900,{height} font "DejaVu Sans,10"
set output "{path}"
set title "{title}"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set grid ytics
set key top right
set xlabel "{xlabel}"
set ylabel "{ylabel}"
"""


def plot_funnel(gnuplot, path, rows, span):
    data = "\n".join(f"{l} {n} {w} {100.0 * w / n if n else 0:.2f} {1 if n else 0}" for l, n, w in rows)
    most = max([n for _, n, _ in rows] + [1])
    script = bar_chart(path, 420, f"Players per level, {span} (UTC)", "level", "players (installs)") + f"""set y2label "completion (finished / players)"
set y2range [0:110]
set y2tics 0,25,100
set format y2 "%g %%"
set yrange [0:{most * 1.15:.1f}]
plot "-" using 2:xtic(1) title "players" lc rgb "#4a7fb5", "-" using 3 title "finished" lc rgb "#5a9e52", "-" using ($0):($5 > 0 ? $4 : 1/0) axes x1y2 with linespoints lw 2 pt 7 lc rgb "#c77c30" title "completion (no point: no data)"
{data}
e
{data}
e
{data}
e
"""
    run_gnuplot(gnuplot, script)


def plot_retention(gnuplot, path, rows, span):
    data = "\n".join(f"{c} {100.0 * d1 / n if d1 is not None else '?'} {100.0 * d7 / n if d7 is not None else '?'}"
                     for c, n, d1, d7 in rows) or "none ? ?"
    script = bar_chart(path, 380, f"Retention by install-day cohort, {span} (UTC)",
                       "cohort (day of the first session)", "players of the cohort back") + """set datafile missing "?"
set yrange [0:100]
set format y "%g %%"
"""
    if all(d1 is None for _, _, d1, _ in rows):
        # No cohort is a day old yet: an empty chart that says so (gnuplot plots no empty data).
        script += """set xrange [0:1]
unset xtics
set label "no data: no cohort is a day old yet" at graph 0.5,0.5 center
plot -1 notitle
"""
    else:
        script += f"""set xtics rotate by -30
plot "-" using 2:xtic(1) title "day 1" lc rgb "#4a7fb5", "-" using 3 title "day 7" lc rgb "#5a9e52"
{data}
e
{data}
e
"""
    run_gnuplot(gnuplot, script)


def plot_coins(gnuplot, path, rows, span):
    data = "\n".join(f"{d} {e} {c}" for d, e, c, _ in rows) or "none 0 0"
    script = bar_chart(path, 360, f"Coins earned and claimed per day, {span} (UTC)", "day", "coins") + f"""set yrange [0:*]
set xtics rotate by -30
plot "-" using 2:xtic(1) title "earned (levels won)" lc rgb "#c7a030", "-" using 3 title "claimed (prizes)" lc rgb "#8a5ab5"
{data}
e
{data}
e
"""
    run_gnuplot(gnuplot, script)
