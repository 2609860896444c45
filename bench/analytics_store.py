#!/usr/bin/env python3
"""How fast one analytics store takes rows and answers the report's questions.

    bench/analytics_store.py [--daily-players N] [--days D] [--insert-rows N] [--shards N] [--dir DIR]

1. Insert rate over the game's own path: rows as the game sends them, POSTed over HTTPS as the
   insert-only user into pelk_ingest.events (its materialized view fills pelk.events), from
   --connections clients at once, in the game's batches (200 rows) and in bulk batches. Only the
   requests are timed; the rows are made by the server beforehand.
2. The report's queries (tools/analytics_funnel.QUERIES, with FINAL) on a store filled with
   --days of --daily-players players, about 17 reports each a day as the simulated players
   write (filled by the server itself, which is not timed as an insert rate). Each query runs
   --runs times; the median and the range are printed.

The store is a scratch one (stopped and removed at the end unless --keep).
"""
import argparse
import http.client
import json
import os
import shutil
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import importlib.machinery  # noqa: E402

tool = importlib.machinery.SourceFileLoader("analytics_tool", os.path.join(ROOT, "tools", "analytics")).load_module()
import analytics_funnel  # noqa: E402

# A player's day as the simulated players write it: a session's start and end, seven tries
# (started and finished), a prize and coins: 17 reports.
PER_DAY = 17


def rows_sql(n, daily_players, offset=0):
    """A SELECT of `n` rows shaped as the game's (the columns the game sends), from row `offset`:
    player-day p of day d writes reports 0..16 of one session."""
    return f"""SELECT
    concat(session, '-', toString(seq)) AS event_id, session, seq, event, level, completed, score,
    properties, time, client_ms, install, '0.9.0' AS app_version, 'abc1234' AS app_commit, 'Linux' AS os,
    'x86_64' AS arch, 'release' AS build, 'en_GB' AS locale, toUInt16(1080) AS screen_width,
    toUInt16(1920) AS screen_height, toInt64(completed * 37) AS real_score, if(completed, 'won', 'lost') AS outcome
FROM (SELECT
    number + {offset} AS n, intDiv(n, {PER_DAY}) AS pd, n % {PER_DAY} AS k, intDiv(pd, {daily_players}) AS d,
    pd % {daily_players} AS p,
    lower(hex(MD5(concat('s', toString(pd))))) AS session, toUInt64(k) AS seq,
    multiIf(k = 0, 'session_start', k = {PER_DAY - 1}, 'session_end', k = {PER_DAY - 2}, 'prize_claimed',
            k % 2 = 1, 'level_started', 'level_finished') AS event,
    if(k BETWEEN 1 AND 14, toString(1 + (intDiv(k - 1, 2) + p) % 12), '') AS level,
    toUInt8(event = 'level_finished' AND (p + k) % 3 != 0) AS completed, toFloat32(completed * 10) AS score,
    multiIf(event = 'session_end', '{{"seconds":184.2}}', event = 'prize_claimed', '{{"coins":40}}', '{{}}') AS properties,
    toDateTime('2027-01-01 00:00:00') + d * 86400 + (p * 7919) % 80000 + k * 25 AS time,
    toUInt16((p + k) % 1000) AS client_ms,
    lower(hex(MD5(toString((p + d * 2500) % {daily_players * 2})))) AS install
FROM system.numbers LIMIT {n})"""


def timed(f):
    t = time.perf_counter()
    f()
    return time.perf_counter() - t


def insert_rate(st, body_rows, batch, connections):
    """Rows a second over HTTPS as the game's user, `connections` clients each sending its share
    of `body_rows` in requests of `batch` rows."""
    password = open(st["password_file"]).read().strip()
    import base64
    auth = "Basic " + base64.b64encode(f"game:{password}".encode()).decode()
    path = st["ingest_url"].split(str(st["https_port"]), 1)[1]
    batches = [b"".join(body_rows[i:i + batch]) for i in range(0, len(body_rows), batch)]
    context = ssl.create_default_context(cafile=st["ca_file"])
    errors = []

    def client(mine):
        c = http.client.HTTPSConnection("127.0.0.1", st["https_port"], context=context, timeout=120)
        for b in mine:
            c.request("POST", path, body=b, headers={"Authorization": auth})
            r = c.getresponse()
            r.read()
            if r.status != 200:
                errors.append(r.status)
        c.close()

    threads = [threading.Thread(target=client, args=(batches[i::connections],)) for i in range(connections)]
    t = time.perf_counter()
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    took = time.perf_counter() - t
    if errors:
        raise SystemExit(f"bench: {len(errors)} requests failed: {errors[:3]}")
    return len(body_rows) / took, took


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0], epilog="\n".join(__doc__.split("\n")[2:]),
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--daily-players", type=int, default=100000)
    p.add_argument("--days", type=int, default=30)
    p.add_argument("--insert-rows", type=int, default=400000, help="rows sent over HTTPS (default: %(default)s)")
    p.add_argument("--connections", type=int, default=4)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--shards", type=int, default=1)
    p.add_argument("--dir", default=None, help="the scratch store's folder (default: a new one in /tmp)")
    p.add_argument("--keep", action="store_true", help="leave the store running")
    a = p.parse_args(argv)
    d = os.path.abspath(a.dir or tempfile.mkdtemp(prefix="pelk-bench-store-"))
    st = tool.start(d, quiet=True, shards=a.shards)
    sql = lambda q, **k: tool.sql(st["http_port"], "", body=q, timeout=3600, **k)
    try:
        print(f"store: {d}, {a.shards} shard(s); ClickHouse {sql('SELECT version()').strip()}; "
              f"load: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        text = sql(rows_sql(a.insert_rows, a.daily_players, offset=10 ** 12) + " FORMAT JSONEachRow")
        body_rows = [line.encode() + b"\n" for line in text.splitlines()]
        print(f"insert: {len(body_rows)} rows of {sum(map(len, body_rows)) / len(body_rows):.0f} bytes as JSON")
        for batch in (200, 20000):
            rate, took = insert_rate(st, body_rows, batch, a.connections)
            print(f"  batches of {batch}, {a.connections} connections: {rate / 1000:.0f}k rows/s ({took:.1f} s)")
        for s in st["servers"]:
            tool.sql(s["http_port"], f"TRUNCATE TABLE {tool.local_table(a.shards)}")

        total = a.daily_players * a.days * PER_DAY
        columns = ", ".join(tool.EVENT_COLUMNS)
        # Each shard's own rows into its own table, as the Distributed table would place them.
        n = len(st["servers"])
        fill = timed(lambda: [tool.sql(s["http_port"], "", timeout=3600, body=(
            f"INSERT INTO {tool.local_table(a.shards)} ({columns}) SELECT * FROM ({rows_sql(total, a.daily_players)}) "
            f"WHERE cityHash64(install) % {n} = {k}")) for k, s in enumerate(st["servers"])])
        held = int(sql("SELECT count() FROM pelk.events").strip())
        size = sql("SELECT sum(bytes_on_disk) FROM system.parts WHERE database = 'pelk' AND active").strip()
        print(f"month: {a.days} days of {a.daily_players} players: {held} rows filled in {fill:.0f} s "
              f"(by the server), {int(size or 0) / 1e9:.2f} GB on disk")
        for name, q in analytics_funnel.QUERIES.items():
            times = [timed(lambda: sql(q + " FORMAT Null")) for _ in range(a.runs)]
            print(f"  {name}: median {statistics.median(times):.2f} s ({min(times):.2f}-{max(times):.2f}, "
                  f"{a.runs} runs)")
    finally:
        if not a.keep:
            tool.stop(d, now=True)
            shutil.rmtree(d, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
