"""Writes docs/performance.md and its plots from the figures tools/bench gathered."""

import datetime
import math
import os
import platform
import subprocess

NAN = float("nan")

# What each comparison's two sides run with; stated on the page.
SETTINGS = """\
Both sides of every physics comparison run the same work in the same process, in random order
(Google Benchmark's interleaving), with:

| setting | our layer | plain Bullet (`bench/PlainBullet.h`) |
|---|---|---|
| bounding boxes | refreshed only for what moves (`setForceUpdateAllAabbs(false)`; static colliders asleep, those moved by code refreshed by the layer) | the same setting, static colliders asleep (`ISLAND_SLEEPING`, as Bullet does for a static rigid body); moved obstacles refreshed with `updateSingleAabb` |
| step | one step of 0.02 s per call, no interpolation (`stepSimulation(dt, 0, dt)`) | the same call |
| solver | 7 iterations, bounce threshold 2 m/s; each row worked in SSE2 registers with Bullet's own arithmetic, operation for operation (the same bits) | the same iterations and threshold; the packaged library's scalar row step |
| friction, bounciness | 0.6 and 0, combined as the average of the two colliders | the same values and the same combine callbacks |
| damping | linear 0, angular 0.05 | the same |
| continuous collision | a body sweeps once a step, before the solver, when it moves more than half of (its smallest extent + the thinnest static collider or kinematic body of its world), at most its own extent over a ground plane; swept sphere 0.4 of its extent; against static colliders and kinematic bodies only | the same thresholds from the same thinnest collider, one sweep a step, and the same sweep groups (a pair filter decides the pairs, so the groups serve the sweeps alone) |
| contacts | a sphere meets a box through our own contact algorithm (`BulletSphereBox.cpp`: the box's nearest point to the sphere's centre, the same rounded box as Bullet's test), registered with the dispatcher of every world, main and preview; the pair keeps this step's one point; other pairs as Bullet's default configuration | Bullet's own sphere-box algorithm (`btSphereBoxCollisionAlgorithm`, registered with the dispatcher: the default configuration leaves it out for its general convex test), the same points; other pairs as Bullet's default configuration. Still more work: Bullet's manifold refreshes and keeps up to four points a pair, so in the synthetic preview the plain solver works 1.36 contact points a step against 0.43 touching pairs (3.2 × the rows; `contact_points_per_step`, `touching_pairs_per_step` of `bench_physics_preview`, whose paths then differ by up to 7 mm); in the cannon preview the paths are the same to the bit |
| gyroscopic step | skipped for a body turning alike about every axis (a sphere, a cube: the term is zero for it); other bodies take Bullet's implicit step | Bullet's default: every body takes the implicit step |
| pairs | our pair filter: the layer matrix, no trigger-trigger or static-static pairs, none between bodies joined through joints that keep their bodies apart (a ragdoll's parts) | a pair filter with no static-static pairs and none between a ragdoll's parts |
| preview | 20 boxes (10 moved by code each preview), a 0.25 m sphere of 1 kg launched by an impulse, 100 steps, its position read after each; the sphere's body is reused; a preview's world (`SetCollidersMovedBetweenRuns`: moved colliders stay in the broadphase's still tree) | the same scene, the boxes with friction 0.6 and bounciness 0 as ours; the sphere's body is made and added each preview |
| cannon preview | the "Cannon" scene's `Projection`: 9 boxes copied from the scene (3 moved each frame by the scene's rules), the ghost ball (r 0.2 m, 1.6 kg) launched from the muzzle by the cannon's impulse, 100 steps, the line's points written after each; copies synced, poses written to transforms, contact events gathered; steps clear of every box flown free (the same path to the bit) | the same boxes, poses, ball and launch; moved boxes refreshed with `updateSingleAabb`; the ball added and removed each preview |
| ragdolls | 11 bodies and 10 joints each (`tests/support/RagdollRig.h`), a ground plane and 5 trigger volumes per 20 ragdolls, 250 steps; components, transform sync and trigger events included | the same bodies, shapes, masses, joints and limits; every pose read and trigger entries found each step |
"""


# Measured with perf (`perf record -g` on the release build), kept here with the commands.
BOUNDS = """\
- **Preview ≤ 0.10 ms.** Our preview costs less than plain Bullet doing the same work (the ratio
  above), so what is left is Bullet's own step of a 21-body world, 100 times: the plain side is the
  floor, and it is above 0.10 ms on this machine.
- **Cannon preview ≤ 0.35 × plain Bullet.** A step in which the lone ghost's bounds meet no
  collider it may pair with goes by the integration alone (free flight, `BulletFreeFlight.cpp`,
  bit for bit the full step's result): 56 of the 100 steps of a preview here (`free_steps`).
  Instructions over the same 200 frames (`valgrind --tool=callgrind
  --toggle-collect='*Preview::Run*' build-release/bench/bench_cannon_preview --frames ours|plain
  200`, ours with `*Projection::SimulateTrajectory*`): ours 124.5 M (141.9 M before free flight),
  plain Bullet with its own sphere-box algorithm 153.2 M: 0.81 × (0.93 ×). A free step costs about
  2.9 k instructions inside Bullet's step against 7.2 k for a full one; the 44 steps that touch or
  sweep into a box are by themselves about half of plain Bullet's whole preview, so the target
  needs cheaper contact steps (Bullet's solver set-up for one contact, the narrow phase), not more
  skipping. Our layer's own work (the ghost's pose written to its transform with the sanity checks,
  the copies' transforms compared, the contact events) is about 0.8 k instructions a step.
- **Aim guide ≤ half its cost before free flight.** Its ghost is a ragdoll of 11 bodies and 10
  joints, which free flight (one lone body) does not serve: the joints need the solver every step
  (55 % of its instructions, 19 % in the row steps alone), the sweeps 23 %, the bounds 11 %.
- **Head-to-head ragdoll ratios.** At 320 ragdolls both sides spent a fifth of their time in
  Bullet's island callback, which scans the joint list from each island's first joint to the end
  (`perf record -g build-release/bench/bench_physics_ragdolls --benchmark_filter=Plain/320`:
  `InplaceSolverIslandCallback::processIsland` 20.7 %). Our world hands islands to the solver through
  a table made once per step instead, which took 320 ragdolls from 1.24 × to about 0.85 × plain
  Bullet. At 20 ragdolls our layer stays some 2 to 8 % above plain Bullet: its own work each step
  (writing 220 transforms through the bone hierarchy, the contact order, trigger events delivered to
  components, each about 1 % of a step in the profile: `PhysicsWorld::SyncPoses`,
  `BulletWorld::GetDynamicPose`, `BeforeSolve`, `GatherEvents`, `PushMoves`) is more than the plain
  side's reading of the poses, and at this size no quadratic cost of Bullet's is there to win back.
- **Start-up ≤ 3.5 × the same binary's `--version`.** SDL2 and libcurl are opened at run time by
  the first window, audio device or upload, so a headless run maps 16 libraries instead of 91;
  pictures and sounds are not decoded headless, JSON assets are parsed once a process. The level
  list names its thirty templates by `TemplateRef`, built when a level is first played, and the
  JSON prefetch does not follow a list of templates: a start parses and builds one level. The
  asset store lists its folder once (Resolve and Exists touch no file; 1,434 stat calls to 221,
  most of the rest the dynamic loader's), and the JSON workers wait for a load's next file instead
  of ending (25 threads started to 2). Callgrind of `pelk-launch --headless --seconds 0.001`:
  141.5 M instructions before, 66.6 M after, against 9.7 M for `--version`: what is left is the
  Game scene itself (its objects, the character template and its meshes and materials).
- **Level 10 from outside ≥ 200 × real time.** 200 × is about 47 ms for the recording's 9.5 s of game
  time. Over the whole run (callgrind of `pelk-launch --headless --replay
  assets/inputs/level10.rec`) the physics step is 79 % of the instructions (Bullet's own step
  76 %), the scene load 7 %, loading libraries 1.4 %: the physics step alone takes about 120 ms
  here, so Bullet's step of the level bounds it, not the start-up any more.
  Played in process (no start-up) the largest level runs some 100 to 120 × real time here under a
  load of 25 to 30; what dominates it is Bullet's solver (39 % of level 15's replay: 7 passes over
  the ragdolls' joint rows and the contacts) and the broadphase's pair search (10 %).
- **First frame after 100 and 1,000 characters ≤ 1 and 5 ms.** Three timed frames each, so the
  machine's load moves them most of all (100 characters: 0.34 ms at a load of 60, 2 ms in a run
  at 120 to 150). About 10 µs a character; of the first frame's 23 M instructions (callgrind, 1,000 characters) the wardrobe's
  dressing is half: 56 material changes a character, each through a weak handle to a renderer not
  yet in the caches and a copy of the material's path string (a heap allocation when it is
  longer than the renderer's). With the changes left out the frame takes about 5 ms of CPU
  instead of 10. Cheaper still needs asset paths that copy without allocating (an interned path)
  and renderers reached without a handle look-up each; the idle sway of six bones a character
  (sines of three angles each) is most of the rest.
- **0 heap allocations per frame in steady play, drawn.** The frame builder and the UI module keep
  their working lists between frames and sort without a buffer; text layout keeps scratch storage:
  a prepared frame allocates nothing (`bench_render_frame`, 23 before). `SteadyAllocationTest`
  prepares every frame's draw list as a window does and fails on any frame between the throw and
  the result that allocates without making an object, an actor, a resting ragdoll or a first-seen
  glyph or picture in the atlas. The confetti's pieces are made with the scene and shown again at
  each burst, which took the frame with the most allocations after the launch (the win) from
  1,257 to 54; what is left there is the result screen's texts and the analytics report.
- **Tweens at 50,000.** What an advance reads of a tween (96 bytes: times, cycles, ease, ends,
  target and life-block pointers) lives apart from its callbacks, owned life blocks and delay, so
  the slots stream through the caches in the order the tweens started; past some 8,000 tweens the
  target and life blocks of the tween eight places ahead are asked for while one steps (a miss met
  inside a long step waited out the whole trip to memory). Per-tween cost at 50,000 went from about
  1.6 to 1.7 × the cost at 1,000 to about 1.1 to 1.2 × (interleaved runs on this loaded machine);
  the targets' own memory (`BM_TouchTweenTargets`) grows about 1.4 × over the same range.
"""


def fmt(v, digits=3):
    if v is None or (isinstance(v, float) and math.isnan(v)):
        return "n/a"
    if abs(v) >= 100:
        return f"{v:,.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.{digits}g}"


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


class Figures:
    def __init__(self, fig, units):
        self.fig = fig
        self.units = units

    def series(self, prog, name, field):
        return self.fig.get((prog, name, field))

    def median(self, prog, name, field):
        s = self.series(prog, name, field)
        return s.median() if s else NAN

    def spread(self, prog, name, field):
        s = self.series(prog, name, field)
        return s.spread() if s else (NAN, NAN)

    def time_ms(self, prog, name):
        s = self.series(prog, name, "real_time")
        if not s:
            return NAN, (NAN, NAN)
        u = self.units.get((prog, name), "ns")
        lo, hi = s.spread()
        return to_ms(s.median(), u), (to_ms(lo, u), to_ms(hi, u))

    def find(self, prog, prefix):
        """Benchmark names of a program that start with `prefix`."""
        return sorted({n for (p, n, _f) in self.fig if p == prog and n.startswith(prefix)})


def arg_of(name):
    parts = name.split("/")
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else None


def plot(out_dir, name, title, xlabel, ylabel, lines, logx=True, logy=False):
    """lines: [(label, [(x, y)])]. Writes out_dir/name.png with gnuplot."""
    data = os.path.join(out_dir, name + ".dat")
    with open(data, "w") as f:
        for label, pts in lines:
            f.write(f"# {label}\n")
            for x, y in pts:
                f.write(f"{x} {y}\n")
            f.write("\n\n")
    script = [
        "set terminal pngcairo size 720,440 font 'DejaVu Sans,10'",
        f"set output '{os.path.join(out_dir, name + '.png')}'",
        f"set title '{title}'",
        f"set xlabel '{xlabel}'",
        f"set ylabel '{ylabel}'",
        "set grid",
        "set key left top",
    ]
    if logx:
        script.append("set logscale x")
    if logy:
        script.append("set logscale y")
    plots = [f"'{data}' index {i} with linespoints lw 2 pt 7 title '{label}'" for i, (label, _p) in enumerate(lines)]
    script.append("plot " + ", ".join(plots))
    subprocess.run(["gnuplot"], input="\n".join(script), text=True, check=True)
    os.remove(data)


def write_report(fig, units, opts, elapsed, root):
    F = Figures(fig, units)
    docs = os.path.dirname(opts.out)
    img_dir = os.path.join(docs, "performance")
    os.makedirs(img_dir, exist_ok=True)
    rows = []  # (figure, median, spread, target, met)

    def row(what, median, spread, unit, target=None, met=None):
        lo, hi = spread
        rows.append((what, f"{fmt(median)} {unit}", f"{fmt(lo)}–{fmt(hi)}", target or "", met))

    # Engine frame.
    frame = F.find("bench_engine_frame", "BM_EngineFrame/2000")
    if frame:
        m, sp = F.time_ms("bench_engine_frame", frame[0])
        row("engine frame: 2,000 objects, 200 tasks, 500 tweens", m, sp, "ms")
    # Physics preview.
    m, sp = F.time_ms("bench_physics_preview", "BM_PreviewOurs")
    row("trajectory preview (ours)", m * 1000, (sp[0] * 1000, sp[1] * 1000), "µs", "≤ 100 µs", m * 1000 <= 100)
    m, sp = F.time_ms("bench_physics_preview", "BM_PreviewPlain")
    row("trajectory preview (plain Bullet)", m * 1000, (sp[0] * 1000, sp[1] * 1000), "µs")
    r = F.median("bench_physics_preview", "BM_PreviewOurs", "ratio")
    row("preview: ours ÷ plain Bullet, same work", r, F.spread("bench_physics_preview", "BM_PreviewOurs", "ratio"), "×",
        "≤ 0.95 ×", r <= 0.95)
    allocs = F.median("bench_physics_preview", "BM_PreviewOurs", "allocs_per_preview")
    row("preview: heap allocations per preview (ours)", allocs,
        F.spread("bench_physics_preview", "BM_PreviewOurs", "allocs_per_preview"), "")
    # The cannon scene's preview and the aim guide, whose ghosts skip the steps of free flight.
    m, sp = F.time_ms("bench_cannon_preview", "BM_CannonPreviewOurs")
    if not math.isnan(m):
        row("cannon preview (ours)", m * 1000, (sp[0] * 1000, sp[1] * 1000), "µs")
        r = F.median("bench_cannon_preview", "BM_CannonPreviewOurs", "ratio")
        row("cannon preview: ours ÷ plain Bullet's best stock configuration, same work", r,
            F.spread("bench_cannon_preview", "BM_CannonPreviewOurs", "ratio"), "×", "≤ 0.35 ×", r <= 0.35)
        fs = F.median("bench_cannon_preview", "BM_CannonPreviewOurs", "free_steps")
        row("cannon preview: steps of its 100 flown free", fs,
            F.spread("bench_cannon_preview", "BM_CannonPreviewOurs", "free_steps"), "")
    m, sp = F.time_ms("bench_aim_guide", "BM_AimGuideDragFrame")
    if not math.isnan(m):
        # Half of the 823 µs a dragging frame cost before free flight (same machine, same bench).
        row("aim guide: a dragging frame", m * 1000, (sp[0] * 1000, sp[1] * 1000), "µs", "≤ 412 µs", m * 1000 <= 412)
        m, sp = F.time_ms("bench_aim_guide", "BM_AimGuideStillFrame")
        row("aim guide: a frame with the aim unchanged", m * 1000, (sp[0] * 1000, sp[1] * 1000), "µs")
    # Ragdolls.
    for n, target in ((20, 1.00), (320, 1.05)):
        name = f"BM_RagdollsOurs/{n}"
        per = F.median("bench_physics_ragdolls", name, "per_step_us") * 1e6
        lo, hi = F.spread("bench_physics_ragdolls", name, "per_step_us")
        row(f"{n} ragdolls: one step (ours)", per / 1000, (lo * 1e3, hi * 1e3), "ms")
        plain = F.median("bench_physics_ragdolls", f"BM_RagdollsPlain/{n}", "per_step_us") * 1e6
        lo, hi = F.spread("bench_physics_ragdolls", f"BM_RagdollsPlain/{n}", "per_step_us")
        row(f"{n} ragdolls: one step (plain Bullet)", plain / 1000, (lo * 1e3, hi * 1e3), "ms")
        r = F.median("bench_physics_ragdolls", name, "ratio")
        row(f"{n} ragdolls: ours ÷ plain Bullet, same work", r, F.spread("bench_physics_ragdolls", name, "ratio"), "×",
            f"≤ {target:.2f} ×", r <= target)
    # Tweens.
    t1k = F.median("bench_tween_advance", "BM_AdvanceRunningTweens/1000", "per_tween_ns")
    t50k = F.median("bench_tween_advance", "BM_AdvanceRunningTweens/50000", "per_tween_ns")
    row("tweens: cost per running tween at 1,000", t1k, F.spread("bench_tween_advance", "BM_AdvanceRunningTweens/1000",
                                                                 "per_tween_ns"), "ns")
    row("tweens: cost per running tween at 50,000", t50k,
        F.spread("bench_tween_advance", "BM_AdvanceRunningTweens/50000", "per_tween_ns"), "ns")
    row("tweens: per-tween cost at 50,000 ÷ at 1,000", t50k / t1k, (NAN, NAN), "×", "≤ 1.2 ×", t50k / t1k <= 1.2)
    allocs = F.median("bench_tween_advance", "BM_StartAndFinishTweens", "allocs/frame")
    row("tweens: heap allocations per frame, 100 started and finished", allocs,
        F.spread("bench_tween_advance", "BM_StartAndFinishTweens", "allocs/frame"), "", "0", allocs == 0)
    # Instantiation.
    for n, bound in ((100, 1.0), (1000, 5.0)):
        m, sp = F.time_ms("bench_scene_instantiate", f"BM_FirstFrameAfterInstantiating/{n}/iterations:3")
        row(f"first frame after instantiating {n:,} characters", m, sp, "ms", f"≤ {bound:g} ms", m <= bound)
    # Drawing: the frame builder's CPU side (no GPU call).
    prep = "BM_PrepareFrame/0/repeats:5"
    m, sp = F.time_ms("bench_render_frame", prep)
    if not math.isnan(m):
        row("render frame: preparation (20 characters, labels, a full screen of UI)", m, sp, "ms", "< 1 ms", m < 1.0)
        dc = F.median("bench_render_frame", prep, "draw_calls")
        row("render frame: draw calls", dc, F.spread("bench_render_frame", prep, "draw_calls"), "", "≤ 60", dc <= 60)
        a = F.median("bench_render_frame", prep, "allocations")
        row("render frame: heap allocations a frame in steady state", a,
            F.spread("bench_render_frame", prep, "allocations"), "", "0", a == 0)
        for name, what in (("BM_PrepareFrame/1/repeats:5", "preparation, labels left where they stand"),
                           ("BM_PrepareFrame/2/repeats:5", "preparation between two ticks"),
                           ("BM_DrawFrame/repeats:3", "a whole frame through GL on Mesa's software rasteriser")):
            m, sp = F.time_ms("bench_render_frame", name)
            if not math.isnan(m):
                row(f"render frame: {what}", m, sp, "ms")
    for n in (100, 1000, 10000):
        m, sp = F.time_ms("bench_scene_load", f"BM_LoadScene/{n}")
        if not math.isnan(m):
            row(f"scene load: {n:,} objects", m, sp, "ms")
    # Whole process.
    m = F.median("process", "startup", "wall_ms")
    row("headless start-up, whole process (one frame)", m, F.spread("process", "startup", "wall_ms"), "ms")
    v = F.median("process", "version", "wall_ms")
    row("the same binary's --version, whole process", v, F.spread("process", "version", "wall_ms"), "ms")
    row("headless start-up ÷ --version, medians of interleaved pairs (wall)", m / v, (NAN, NAN), "×", "≤ 3.5 ×",
        m / v <= 3.5)
    c, vc = F.median("process", "startup", "cpu_ms"), F.median("process", "version", "cpu_ms")
    row("headless start-up ÷ --version, medians of interleaved pairs (CPU, user + system)", c / vc, (NAN, NAN), "×")
    x = F.median("process", "level10", "realtime_x")
    game_s = F.median("process", "level10", "game_s")
    row(f"level 10 as a whole process, from outside ({fmt(game_s)} s of game time)", x,
        F.spread("process", "level10", "realtime_x"), "× real time", "≥ 200 ×", x >= 200)
    # In-process autoplay.
    auto = F.find("bench_game_autoplay", "BM_AutoplayLargestLevel")
    if auto:
        m, sp = F.time_ms("bench_game_autoplay", auto[0])
        row("largest level played headless in process", m, sp, "ms")
        x = F.median("bench_game_autoplay", auto[0], "realtime_x")
        row("largest level in process, times real time", x, F.spread("bench_game_autoplay", auto[0], "realtime_x"), "×")
        a = F.median("bench_game_autoplay", auto[0], "allocs_per_frame_after_launch")
        row("largest level: heap allocations per frame once the row has launched (median of the frames)", a,
            F.spread("bench_game_autoplay", auto[0], "allocs_per_frame_after_launch"), "", "0", a == 0)
        a = F.median("bench_game_autoplay", auto[0], "allocs_most_in_a_frame_after_launch")
        row("largest level: most heap allocations in one frame once the row has launched (each frame drawn)", a,
            F.spread("bench_game_autoplay", auto[0], "allocs_most_in_a_frame_after_launch"), "", "≤ 100", a <= 100)
        mb = F.median("bench_game_autoplay", auto[0], "peak_MB")
        row("largest level in process, peak memory", mb, F.spread("bench_game_autoplay", auto[0], "peak_MB"), "MB")
    # Every other program's benchmarks, as they name themselves.
    handled = {"bench_engine_frame", "bench_tween_advance", "bench_physics_preview", "bench_physics_ragdolls",
               "bench_scene_instantiate", "bench_game_autoplay", "bench_scene_load", "bench_cannon_preview",
               "bench_aim_guide", "bench_render_frame", "process"}
    others = sorted({(p, n) for (p, n, f) in fig if p not in handled and f == "real_time"})
    for prog, name in others:
        m, sp = F.time_ms(prog, name)
        row(f"{prog[len('bench_'):]}: {name}", m, sp, "ms")
        r = F.median(prog, name, "ratio")
        if not math.isnan(r):
            row(f"{prog[len('bench_'):]}: {name} ÷ its plain-Bullet side", r, F.spread(prog, name, "ratio"), "×")

    # Plots.
    plots = []

    def curve(prog, prefix, field=None, scale=1.0):
        pts = []
        for name in F.find(prog, prefix):
            n = arg_of(name)
            if n is None:
                continue
            if field:
                v = F.median(prog, name, field) * scale
            else:
                v = F.time_ms(prog, name)[0] * scale
            pts.append((n, v))
        return sorted(pts)

    pts = curve("bench_engine_frame", "BM_EngineFrame/")
    if pts:
        plot(img_dir, "engine_frame", "Engine frame against objects (tasks 1/10, tweens 1/4 of them)", "objects",
             "ms per frame", [("engine frame", pts)], logy=True)
        plots.append(("engine_frame", "Engine frame against objects"))
    pts = curve("bench_tween_advance", "BM_AdvanceRunningTweens/", "per_tween_ns")
    if pts:
        plot(img_dir, "tweens", "Cost per running tween against tweens", "running tweens", "ns per tween",
             [("per tween", pts)])
        plots.append(("tweens", "Cost per tween against tweens"))
    ours = curve("bench_physics_ragdolls", "BM_RagdollsOurs/", "per_step_us", 1e6 / 1000)
    plain = curve("bench_physics_ragdolls", "BM_RagdollsPlain/", "per_step_us", 1e6 / 1000)
    if ours:
        plot(img_dir, "ragdolls", "One physics step against ragdolls (11 bodies each)", "ragdolls", "ms per step",
             [("our layer", ours), ("plain Bullet, same work", plain)], logy=True)
        plots.append(("ragdolls", "One step against ragdolls, ours and plain Bullet"))
        per_ours = [(n, v / n * 1000) for n, v in ours]
        per_plain = [(n, v / n * 1000) for n, v in plain]
        plot(img_dir, "ragdolls_each", "Step cost per ragdoll", "ragdolls", "µs per ragdoll per step",
             [("our layer", per_ours), ("plain Bullet, same work", per_plain)])
        plots.append(("ragdolls_each", "Step cost per ragdoll"))
        mem_o = curve("bench_physics_ragdolls", "BM_RagdollsOurs/", "heap_MB")
        mem_p = curve("bench_physics_ragdolls", "BM_RagdollsPlain/", "heap_MB")
        plot(img_dir, "ragdolls_memory", "Heap in use by the world against ragdolls", "ragdolls", "MB",
             [("our layer (components and objects included)", mem_o), ("plain Bullet", mem_p)])
        plots.append(("ragdolls_memory", "Memory against ragdolls"))
    pts = curve("bench_scene_load", "BM_LoadScene/")
    if pts:
        plot(img_dir, "scene_load", "Scene load against size (fresh engine, file parsed and built)", "objects", "ms",
             [("load", pts)], logy=True)
        plots.append(("scene_load", "Scene load against size"))
    pts = curve("bench_scene_instantiate", "BM_FirstFrameAfterInstantiating/")
    if pts:
        plot(img_dir, "instantiate", "First frame after instantiating characters", "characters", "ms",
             [("first frame", pts)])
        plots.append(("instantiate", "First frame after instantiation against count"))

    cpu = ""
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "")
    except OSError:
        pass
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=root, capture_output=True,
                            text=True).stdout.strip()
    lines = [
        "# Performance",
        "",
        "Written by `tools/bench` (release build, `build-release/`); run it again to refresh this page.",
        f"Last run: {datetime.date.today().isoformat()}, commit {commit}, {opts.rounds} interleaved rounds "
        f"({elapsed:.0f} s of runs), {os.cpu_count()} cores ({cpu}), {platform.platform()}" +
        (f", load average {opts.load[0]:.0f} at the start and {opts.load[1]:.0f} at the end."
         if getattr(opts, "load", None) else "."),
        "Each figure is the median of the rounds, with the lowest and highest round beside it. A ratio is",
        "taken inside each run (both sides in one process) and the median of those is given.",
        "The machine is shared: the spread shows how much the load moved the figures.",
        "",
        "| figure | median | spread | target | met |",
        "|---|---|---|---|---|",
    ]
    for what, m, sp, target, met in rows:
        mark = "" if met is None else ("yes" if met else "**no**")
        lines.append(f"| {what} | {m} | {sp} | {target} | {mark} |")
    lines += ["", "## Settings of the comparisons", "", SETTINGS, "## Scaling curves", ""]
    for name, caption in plots:
        lines += [f"![{caption}](performance/{name}.png)", ""]
    lines += ["## What bounds the targets not met", "", BOUNDS]
    lines += [
        "## Not measured here",
        "",
        "- Allocations over a whole level before the row has launched (loading, the row's arrival).",
        "- The release build's start-up after a change of the libraries it links (only the current one).",
        "",
    ]
    with open(opts.out, "w") as f:
        f.write("\n".join(lines))
