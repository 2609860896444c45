"""tools/analytics against real ClickHouse servers: simulated players whose store is killed, started
again or loses rows while they play, and a store of two shards.

    AnalyticsStoreTest.py GAME [TEST...]

GAME is the built pelk-launch. Exits 77 (a skip for CTest) when the ClickHouse server cannot start
here, saying why.
"""
import importlib.machinery
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "analytics")
sys.path.insert(0, os.path.join(REPO, "tools"))
tool = importlib.machinery.SourceFileLoader("analytics_tool", TOOL).load_module()
import analytics_funnel  # noqa: E402

GAME = None


class Store:
    """A store of its own in a scratch folder, driven through the tool's commands."""

    def __init__(self, *start_options):
        self.dir = tempfile.mkdtemp(prefix="pelk-store-", dir=os.environ.get("TEST_TMPDIR"))
        self.start_options = list(start_options)
        r = self.run("start", *self.start_options)
        if r.returncode != 0:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise unittest.SkipTest(f"the local analytics store does not start: {r.stderr.strip()}")
        self.state = json.loads(r.stdout)

    def run(self, command, *args, timeout=600):
        return subprocess.run([sys.executable, TOOL, command, "--dir", self.dir, *args], capture_output=True,
                              text=True, timeout=timeout)

    def simulate(self, *args):
        """`simulate`, running: its process."""
        return subprocess.Popen([sys.executable, TOOL, "simulate", "--dir", self.dir, "--game", GAME, *args],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def query(self, q, port=None):
        tool.FOLDER["dir"] = self.dir
        return tool.sql(port or self.state["http_port"], "", body=q).strip()

    def count(self, q, port=None):
        return int(self.query(q, port) or 0)

    def as_game(self, url, body):
        """The HTTP status of a request as the game's user over HTTPS, with the store's certificate."""
        import base64
        import ssl
        import urllib.error
        import urllib.request
        with open(self.state["password_file"]) as f:
            token = base64.b64encode(f"game:{f.read().strip()}".encode()).decode()
        req = urllib.request.Request(url, data=body.encode(), headers={"Authorization": f"Basic {token}"})
        try:
            with urllib.request.urlopen(req, context=ssl.create_default_context(cafile=self.state["ca_file"])) as r:
                return r.status
        except urllib.error.HTTPError as e:
            return e.code

    def send_as_game(self, row):
        """One row into the ingest URL as the game's user sends it."""
        status = self.as_game(self.state["ingest_url"].replace("https://game@", "https://"), json.dumps(row))
        assert status == 200, status

    def start(self):
        r = self.run("start")
        assert r.returncode == 0, r.stderr
        self.state = json.loads(r.stdout)

    def close(self):
        self.run("stop", "--now")
        shutil.rmtree(self.dir, ignore_errors=True)

    def outbox_ids(self):
        """Every report line the players wrote, by its event id."""
        return [i for ids in analytics_funnel.outbox_lines(self.dir).values() for i in ids]

    def wait_for_rows(self, sim, at_least, port=None):
        """Waits until the store holds `at_least` rows while `sim` still runs; the rows held."""
        deadline = time.time() + 120
        while time.time() < deadline and sim.poll() is None:
            try:
                n = self.count("SELECT count() FROM pelk.events", port)
                if n >= at_least:
                    return n
            except tool.Failure:
                pass
            time.sleep(0.02)
        raise AssertionError(f"simulate ended (exit {sim.returncode}) before the store held {at_least} rows")


class SimulateThroughAFailingStoreTest(unittest.TestCase):
    # A few players over a few levels: seconds of play, long enough to be interrupted.
    PLAYERS = ["--players", "8", "--levels", "1-4", "--jobs", "2", "--seed", "5"]

    def setUp(self):
        self.store = Store()
        self.addCleanup(self.store.close)

    def test_a_store_killed_and_started_again_mid_run_ends_with_every_line_stored_once(self):
        sim = self.store.simulate(*self.PLAYERS)
        held_at_kill = self.store.wait_for_rows(sim, 1)
        self.store.run("stop", "--now")
        # The players go on writing and failing to send, then the store comes back on its ports.
        time.sleep(0.5)
        self.store.start()
        out, err = sim.communicate(timeout=600)
        self.assertEqual(sim.returncode, 0, err)
        ids = self.store.outbox_ids()
        self.assertLess(held_at_kill, len(ids), "the store was killed after the players had sent everything")
        self.assertIn(f"8 players wrote {len(ids)} reports, all held by the store", out)
        self.assertEqual(len(set(ids)), len(ids))
        self.assertEqual(sorted(self.store.query("SELECT event_id FROM pelk.events FINAL").split()), sorted(ids))

    def test_rows_the_store_lost_are_counted_in_a_failed_exit_and_the_outboxes_kept(self):
        sim = self.store.simulate(*self.PLAYERS, "--restarts", "1")
        self.store.wait_for_rows(sim, 1)
        # From here on the store takes the rows and keeps none of them.
        self.store.query("DETACH TABLE pelk_ingest.to_events")
        out, err = sim.communicate(timeout=600)
        self.assertEqual(sim.returncode, 1, out)
        ids = self.store.outbox_ids()
        held = self.store.count("SELECT count() FROM pelk.events FINAL")
        self.assertLess(held, len(ids))
        players = sum(1 for n in analytics_funnel.missing_lines(tool.sql, self.store.state["http_port"],
                                                                analytics_funnel.outbox_lines(self.store.dir)).values()
                      if n)
        self.assertIn(f"8 players wrote {len(ids)} reports; {len(ids) - held} of them ({players} players) are "
                      "missing from the store", err)
        # Told the truth by status too, from the kept outboxes.
        status = self.store.run("status")
        self.assertEqual(status.returncode, 1)
        self.assertIn(f"missing from the store: {len(ids) - held} lines of {players} outboxes", status.stdout)

    def test_a_store_that_does_not_answer_at_the_end_is_named_and_nothing_is_counted_as_held(self):
        sim = self.store.simulate(*self.PLAYERS, "--restarts", "0")
        self.store.wait_for_rows(sim, 1)
        self.store.run("stop", "--now")
        out, err = sim.communicate(timeout=600)
        self.assertEqual(sim.returncode, 1, out)
        ids = self.store.outbox_ids()
        self.assertIn(f"8 players wrote {len(ids)} reports; the store does not answer", err)
        self.assertTrue(ids)


class TwoShardsTest(unittest.TestCase):
    PLAYERS = SimulateThroughAFailingStoreTest.PLAYERS

    def store(self, *options):
        s = Store(*options)
        self.addCleanup(s.close)
        return s

    def upload_again(self, players, to):
        """Sends every outbox of `players` to the store `to` from its start, as each player's next
        start would if the first store had never answered."""
        shutil.copytree(analytics_funnel.players_dir(players.dir), analytics_funnel.players_dir(to.dir))
        root = analytics_funnel.players_dir(to.dir)
        folders = [os.path.join(root, n) for n in sorted(os.listdir(root)) if os.path.isdir(os.path.join(root, n))]
        for folder in folders:
            os.remove(os.path.join(folder, "analytics.ndjson.sent"))
        for _ in range(5):
            for folder in folders:
                subprocess.run([GAME, "--headless", "--scene", "Demo", "--seconds", "0.05", "--data-dir", folder,
                                "--analytics-url", to.state["ingest_url"], "--analytics-ca", to.state["ca_file"],
                                "--analytics-password-file", to.state["password_file"]],
                               capture_output=True, check=True)
            if to.run("status").returncode == 0:
                return
        self.fail(to.run("status").stdout)

    @staticmethod
    def refused(log):
        try:
            with open(log, errors="replace") as f:
                return "Connection refused" in f.read()
        except OSError:
            return False

    def test_players_spread_over_both_shards_lose_nothing_to_a_killed_shard_and_read_as_on_one_server(self):
        cluster = self.store("--shards", "2")
        servers = cluster.state["servers"]
        self.assertEqual(len(servers), 2)
        sim = cluster.simulate(*self.PLAYERS)
        cluster.wait_for_rows(sim, 1)
        # The second shard, which the game does not talk to, goes while the players send, and comes
        # back once an insert has met it.
        self.assertEqual(cluster.run("stop", "--now", "--shard", "2").returncode, 0)
        errors = os.path.join(servers[0]["dir"], "log", "error.log")
        deadline = time.time() + 120
        while not self.refused(errors):
            self.assertLess(time.time(), deadline, "no insert met the stopped shard")
            time.sleep(0.02)
        cluster.start()
        self.assertEqual([s["http_port"] for s in cluster.state["servers"]], [s["http_port"] for s in servers])
        out, err = sim.communicate(timeout=600)
        self.assertEqual(sim.returncode, 0, err)
        ids = cluster.outbox_ids()
        self.assertIn(f"wrote {len(ids)} reports, all held by the store", out)

        # Every row on one shard only, every player's rows on one shard, both shards used.
        held, installs = [], []
        for s in servers:
            held.append(cluster.count("SELECT count() FROM pelk.events_local FINAL", s["http_port"]))
            installs.append(set(cluster.query("SELECT DISTINCT install FROM pelk.events_local",
                                              s["http_port"]).split()))
        self.assertTrue(all(held), held)
        self.assertEqual(sum(held), len(ids))
        self.assertFalse(installs[0] & installs[1])
        self.assertEqual(cluster.count("SELECT uniqExact(event_id) FROM pelk.events"), len(ids))
        self.assertEqual(sorted(cluster.query("SELECT event_id FROM pelk.events FINAL").split()), sorted(ids))

        # The same players' outboxes sent to one server read the same on the studio's page.
        one = self.store()
        self.upload_again(cluster, one)
        pages = []
        for s in (cluster, one):
            r = s.run("report")
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(s.dir, "report", "report.md")) as f:
                pages.append(f.read())
        self.assertIn("are the same in the store", pages[0])
        self.assertEqual(pages[0], pages[1])

        # The game's user inserts through the cluster and does nothing else there either.
        for q in ("SELECT count() FROM pelk.events", "SELECT count() FROM pelk.events_local",
                  "SELECT * FROM pelk_ingest.to_events LIMIT 1", "DROP TABLE pelk.events",
                  "ALTER TABLE pelk.events_local DELETE WHERE 1"):
            self.assertNotEqual(cluster.as_game(f"https://127.0.0.1:{cluster.state['https_port']}/", q), 200, q)

        # A player's request to delete its statistics empties its shard of it, and only of it.
        gone = sorted(installs[1])[0]
        cluster.send_as_game({"event_id": "delete-1", "session": "delete", "seq": 1, "event": "delete_install",
                              "install": gone, "time": "2027-01-01 00:00:00"})
        self.assertEqual(cluster.run("purge").returncode, 0)
        self.assertEqual(cluster.count(f"SELECT count() FROM pelk.events WHERE install = '{gone}'"), 0)
        left = sum(1 for j in (j for _, r in analytics_funnel.outbox_reports(cluster.dir) for j in r)
                   if j.get("install") != gone)
        self.assertEqual(cluster.count("SELECT count() FROM pelk.events FINAL"), left)


def main():
    global GAME
    if len(sys.argv) < 2 or not os.path.exists(sys.argv[1]):
        print("usage: AnalyticsStoreTest.py GAME [TEST...] (GAME: the built pelk-launch)", file=sys.stderr)
        return 64
    GAME = os.path.abspath(sys.argv[1])
    names = sys.argv[2:]
    loader = unittest.TestLoader()
    suite = loader.loadTestsFromNames(names, sys.modules[__name__]) if names else \
        loader.loadTestsFromModule(sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.testsRun and len(result.skipped) == result.testsRun:
        print(f"skipped: {result.skipped[0][1]}")
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
