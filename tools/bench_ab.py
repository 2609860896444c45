#!/usr/bin/env python3
"""Before and after: the benchmark programs of two builds run alternately, interleaved.

Usage: tools/bench_ab.py BENCH_DIR_A BENCH_DIR_B ROUNDS PROGRAM...
  (for example build-before/bench build/bench 5 bench_physics_ragdolls bench_physics_preview)

Each round runs every program of both builds once (one repetition each), the build that goes first
alternating from round to round. Prints the medians and lowest-highest of real and CPU time, B over A
of the medians and the median of the per-round B/A, and for programs comparing "Ours" with "Plain"
the ratio inside each process for both builds.
"""
import json, subprocess, sys, statistics, os, tempfile
a_dir, b_dir, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
names = sys.argv[4:]
res = {}
# A folder of this run's own for the programs' results, removed at the end.
scratch = tempfile.TemporaryDirectory(prefix='pelk-bench-ab-')
out = os.path.join(scratch.name, 'run.json')
for r in range(rounds):
    for side, d in ([('A', a_dir), ('B', b_dir)] if r % 2 == 0 else [('B', b_dir), ('A', a_dir)]):
        for n in names:
            subprocess.run([os.path.join(d, n), f'--benchmark_out={out}', '--benchmark_out_format=json',
                            '--benchmark_repetitions=1'], capture_output=True, text=True, check=True)
            for bm in json.load(open(out))['benchmarks']:
                if bm.get('run_type') == 'aggregate' and bm.get('aggregate_name') != 'median': continue
                res.setdefault(bm['name'], {}).setdefault(side, []).append((bm['real_time'], bm['cpu_time']))
med = statistics.median
for bm, v in sorted(res.items()):
    if 'A' not in v or 'B' not in v:
        # A benchmark only one build has (added or removed between them).
        print(f"{bm:34s} only in build {'A' if 'A' in v else 'B'}: cpu median {med([x[1] for x in v.get('A', v.get('B'))]):.2f}")
        continue
    a, b = v['A'], v['B']
    k = min(len(a), len(b))
    for i, what in ((0, 'real'), (1, 'cpu')):
        xa = [x[i] for x in a]; xb = [x[i] for x in b]
        print(f"{bm:34s} {what:4s} A {med(xa):9.2f} [{min(xa):.2f}-{max(xa):.2f}]  B {med(xb):9.2f} [{min(xb):.2f}-{max(xb):.2f}]"
              f"  B/A {med(xb)/med(xa):.3f}  paired {med([xb[j]/xa[j] for j in range(k)]):.3f}")
for bm in sorted(res):
    if 'Ours' in bm and bm.replace('Ours', 'Plain') in res:
        p = bm.replace('Ours', 'Plain')
        for side in [x for x in 'AB' if x in res[bm] and x in res[p]]:
            rs = [res[bm][side][j][1] / res[p][side][j][1] for j in range(len(res[bm][side]))]
            print(f"{bm}/{p} cpu, side {side}: median {med(rs):.3f} [{min(rs):.3f}-{max(rs):.3f}]")
