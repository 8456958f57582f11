#!/usr/bin/env bash
# Speed and memory of the plugin under the file manager's call pattern, all from one run:
#   1. the benchmarks of the exports (time and read system calls per call), a listing of
#      each disk format through OpenDiskImage (full and costliest disks), and the copy of
#      a whole disk beside its floor, the same files written with bare system calls
#      (medians of repetitions taken in turns); and the views: the BASIC listing of a D81's
#      largest program (3,160 blocks) and of a line that never ends, the directory as the
#      C64 lists it of a full D81, and a SEQ file's text;
#   2. read system calls on the image per process, and system calls per host file of a
#      copy, counted by strace on tolvan-host;
#   3. whole processes side by side: `list` of the hostile image against the ordinary full
#      disk (hyperfine), and `copy` of all 144 files against Debian's cbmconvert, run in
#      turns (scripts/interleaved_runs.py), through the FAR 1.x plugin (the target) and, for
#      the figure, the FAR 3 plugin;
#   4. peak memory of listing the hostile image against the program's baseline, through the
#      FAR 1.x plugin and through the FAR 3 plugin;
#   5. the redraw calls of the three Windows builds under Wine, the FAR 3 plugins (x86, x64)
#      against the FAR 1.x one (i686), each in a long-lived process of bench/wine's
#      redraw_timer, their rounds taken in turns (scripts/redraw_rounds.py): each call, the
#      plugin's own time in a refresh, and the whole redraw with the host's copies of every
#      item's strings, as the file manager makes them;
#   6. writes as whole programs: tolvan-host put and delete of one file beside their floor
#      (bench/write_floor: the image read, written to a temporary file, flushed and renamed
#      over it, with bare system calls), in turns, each on a fresh copy of its image; the
#      instructions of a put and a delete as a D81 grows from 10 to 295 files (callgrind),
#      and the peak memory of a put into the full D81.
# Prints every figure, then the targets with PASS or FAIL; exits 1 when a target is missed.
#
# Environment: TOLVAN_BENCH_BUILD (default build/bench), TOLVAN_BENCH_RUNS (hyperfine runs,
# default 40), TOLVAN_BENCH_COPY_RUNS (rounds of the copy comparison, default 1500),
# TOLVAN_BENCH_REPETITIONS (of each benchmark, default 10), TOLVAN_BENCH_WRITE_RUNS (rounds
# of the writes against their floor, default 300), TOLVAN_BENCH_WINE_ROUNDS (of the
# redraw calls under Wine, default 21; each round a median of 200 calls on the ordinary
# disk and 50 on the hostile image), TOLVAN_BENCH_BASELINE (a commit: its FAR 3 DLLs are
# built from a copy of that commit's tree and take their turns in 5 too, as "before").
# The benchmarks write into the system's temporary folder: TMPDIR chooses the file system
# they measure. The Windows builds are those of the presets (build/windows, build/far3-x86,
# build/far3-x64), where only the plugins and the timing program are built.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${TOLVAN_BENCH_BUILD:-build/bench}
RUNS=${TOLVAN_BENCH_RUNS:-40}
COPY_RUNS=${TOLVAN_BENCH_COPY_RUNS:-1500}
REPETITIONS=${TOLVAN_BENCH_REPETITIONS:-10}
WINE_ROUNDS=${TOLVAN_BENCH_WINE_ROUNDS:-21}
WRITE_RUNS=${TOLVAN_BENCH_WRITE_RUNS:-300}
BASELINE=${TOLVAN_BENCH_BASELINE:-}

# What the measurements need beyond the build packages of scripts/setup.sh.
missing=()
for pkg in libbenchmark-dev hyperfine cbmconvert strace time python3 valgrind; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

TARGETS=(plugin_bench make_bench_images write_floor tolvan tolvan_far3_plugin tolvan-host)
# The test suites are not needed here (the benchmarks build their images themselves).
cmake --preset bench -B "$BUILD" -DTOLVAN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]}" >/dev/null

BUILD=$(cd "$BUILD" && pwd)
HOST=$BUILD/src/tolvan-host
FAR3_PLUGIN=$BUILD/src/far3/tolvan.so
[[ -x "$HOST" ]] || { echo "tolvan-host was not built" >&2; exit 1; }

# The Windows builds: each preset's plugin and its redraw timing program.
SOURCE=$(pwd)
declare -A WIN_TARGET=([windows]=tolvan [far3-x86]=tolvan_far3_plugin
                       [far3-x64]=tolvan_far3_plugin)
for preset in windows far3-x86 far3-x64; do
  [[ -f build/$preset/CMakeCache.txt ]] || cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j"$(nproc)" --target "${WIN_TARGET[$preset]}" redraw_timer \
    >/dev/null
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The FAR 3 DLLs of an earlier commit, built from a copy of its tree (no worktree is made).
if [[ -n "$BASELINE" ]]; then
  BASELINE_REV=$(git rev-parse --short "$BASELINE^{commit}")
  mkdir "$WORK/baseline"
  git archive "$BASELINE_REV" | tar -x -C "$WORK/baseline"
  for preset in far3-x86 far3-x64; do
    cmake -S "$WORK/baseline" --preset "$preset" -DTOLVAN_TESTS=OFF >/dev/null
    cmake --build "$WORK/baseline/build/$preset" -j"$(nproc)" --target tolvan_far3_plugin \
      >/dev/null
  done
fi
"$BUILD/bench/make_bench_images" "$WORK"
# Dated an hour back, as the images a user opens are: a panel keeps its reading of an image
# whose time has settled (two seconds), and reads afresh one just written.
touch -d '1 hour ago' "$WORK"/*.d64 "$WORK"/*.d81
ORDINARY=$WORK/ordinary.d64
HOSTILE=$WORK/hostile.d64
EMPTY=$WORK/empty.d64

echo "== 1. Benchmarks of the exports (reads = read system calls per call), $REPETITIONS"
echo "   repetitions each, taken in turns. BM_BareWritesAll is the floor under BM_GetFilesAll;"
echo "   its vs_floor is the time of GetFiles over the floor's, in the same rounds"
"$BUILD/bench/plugin_bench" --benchmark_min_time=0.5 \
  --benchmark_repetitions="$REPETITIONS" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$WORK/bench.json" --benchmark_out_format=json

echo
echo "== 2. Read system calls on the image file per process (strace -f -y -e trace=openat,read)"
# Each opening of the image starts a group; the reads on it are counted into that group.
# The plugin opens the image once per export call; tolvan-host itself reads the file's head
# once, as the file manager does before it offers a file to the plugin.
for name in ordinary hostile; do
  image=$WORK/$name.d64
  strace -f -y -e trace=openat,read -o "$WORK/strace.$name" "$HOST" list "$image" >/dev/null
  python3 - "$WORK/strace.$name" "$image" >"$WORK/strace.$name.count" <<'EOF'
import re, sys
groups = []
for line in open(sys.argv[1]):
    if re.search(r'openat\(.*"%s".* = \d+' % re.escape(sys.argv[2]), line):
        groups.append(0)
    elif re.search(r'read\(\d+<%s>' % re.escape(sys.argv[2]), line) and groups:
        groups[-1] += 1
print(" ".join(map(str, groups)))
EOF
  echo "tolvan-host list $name.d64: reads per opening of the image: $(cat "$WORK/strace.$name.count")"
done

echo
echo "== 2b. System calls per host file of tolvan-host copy (strace -f -y): the calls that name"
echo "   a file in the destination folder, into an empty folder, then over the files of that copy"
mkdir "$WORK/calls"
for case in empty replacing; do
  # -s 0: no data, so that only the paths that calls name are seen (those are never cut).
  strace -f -y -s 0 -o "$WORK/strace.copy.$case" "$HOST" copy "$ORDINARY" "$WORK/calls" >/dev/null
  python3 - "$WORK/strace.copy.$case" "$WORK/calls/" >"$WORK/calls.$case" <<'EOF'
import collections, re, sys
calls = collections.Counter()
for line in open(sys.argv[1]):
    m = re.match(r"\d+\s+(\w+)\(", line)
    if m and sys.argv[2] in line:
        calls[m.group(1)] += 1
print(f"{sum(calls.values()) / 144:.2f} " +
      ", ".join(f"{name} {n / 144:.2f}" for name, n in sorted(calls.items())))
EOF
  echo "copy, $case: $(cut -d' ' -f1 "$WORK/calls.$case") per file ($(cut -d' ' -f2- "$WORK/calls.$case"))"
done

echo
echo "== 3a. tolvan-host list, hostile against ordinary (hyperfine, $RUNS runs each)"
hyperfine -N --warmup 3 --runs "$RUNS" --export-json "$WORK/list.json" \
  -n "list ordinary" "$HOST list $ORDINARY" \
  -n "list hostile" "$HOST list $HOSTILE"

# Both programs write into the current folder, emptied before every run.
OUT=$WORK/out
mkdir "$OUT"

# First check that both extract the same 144 files with the same bytes.
(cd "$OUT" && cbmconvert -N -d "$ORDINARY" >/dev/null 2>&1)
mkdir "$WORK/cbm" && mv "$OUT"/* "$WORK/cbm"/
(cd "$OUT" && "$HOST" copy "$ORDINARY" . >/dev/null)
python3 - "$WORK/cbm" "$OUT" <<'EOF'
import os, sys
def files(d):
    return {n.lower(): open(os.path.join(d, n), 'rb').read() for n in os.listdir(d)}
cbm, ours = files(sys.argv[1]), files(sys.argv[2])
if len(ours) != 144 or cbm != ours:
    sys.exit(f"cbmconvert and tolvan-host disagree: {len(cbm)} and {len(ours)} files")
print("cbmconvert and tolvan-host copy give the same 144 files, byte for byte")
EOF

# A second copy of the same program and plugin, run as a third command: how far two
# identical programs drift apart in one run is the finest difference the run can tell.
TWIN=$WORK/twin
mkdir "$TWIN"
cp "$HOST" "$BUILD/src/tolvan.so" "$TWIN"/

echo
echo "== 3b. Copy of all 144 files: tolvan-host copy (the FAR 1.x plugin, which reads the image"
echo "   afresh on each of its calls) against cbmconvert -N -d, and the same copy through the"
echo "   FAR 3 plugin, which keeps its reading ($COPY_RUNS rounds, the four in turns, the folder"
echo "   emptied before each run)"
python3 scripts/interleaved_runs.py --folder "$OUT" --runs "$COPY_RUNS" \
  --json "$WORK/copy.json" \
  -n "tolvan-host copy" "$HOST copy $ORDINARY ." \
  -n "tolvan-host copy, twin" "$TWIN/tolvan-host copy $ORDINARY ." \
  -n "tolvan-host copy, FAR 3 plugin" "$HOST --plugin $FAR3_PLUGIN copy $ORDINARY ." \
  -n "cbmconvert -N -d" "cbmconvert -N -d $ORDINARY"

echo
echo "== 3c. Start-up alone: tolvan-host --help against cbmconvert with no file ($RUNS runs each)"
hyperfine -N -i --warmup 3 --runs "$RUNS" --export-json "$WORK/start.json" \
  -n "tolvan-host --help" "$HOST --help" \
  -n "cbmconvert" "cbmconvert -v0"

echo
echo "== 4. Peak memory (maximum resident set, /usr/bin/time, median of 5 runs)"
peak() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M -o "$WORK/rss" "$@" >/dev/null 2>&1 || true
    cat "$WORK/rss"
  done | sort -n | sed -n 3p
}
{
  echo "help $(peak "$HOST" --help)"
  echo "empty $(peak "$HOST" list "$EMPTY")"
  echo "ordinary $(peak "$HOST" list "$ORDINARY")"
  echo "hostile $(peak "$HOST" list "$HOSTILE")"
  echo "far3_empty $(peak "$HOST" --plugin "$FAR3_PLUGIN" list "$EMPTY")"
  echo "far3_ordinary $(peak "$HOST" --plugin "$FAR3_PLUGIN" list "$ORDINARY")"
  echo "far3_hostile $(peak "$HOST" --plugin "$FAR3_PLUGIN" list "$HOSTILE")"
} >"$WORK/rss.txt"
sed -e 's/^far3_\([a-z]*\) \(.*\)/  FAR 3 plugin, \1: \2 KiB/;t' \
    -e 's/^\([a-z]*\) \(.*\)/  \1: \2 KiB/' "$WORK/rss.txt"

echo
echo "== 5. Redraw calls under Wine: medians of $WINE_ROUNDS rounds taken in turns, each round"
echo "   the median of 200 calls on the ordinary disk and 50 on the hostile image (microseconds)"
WINE_PREFIX=$BUILD/wine-prefix
WINE_RUN="$SOURCE/tests/windows/wine_run.sh $WINE_PREFIX"
"$SOURCE/tests/windows/wine_run.sh" "$WINE_PREFIX" --prepare
timer() {  # preset, plugin DLL
  echo "$WINE_RUN $SOURCE/build/$1/bench/wine/redraw_timer.exe $2 $ORDINARY $HOSTILE 200 50"
}
programs=(-n far1 "$(timer windows "$SOURCE/build/windows/src/tolvan.dll")"
          -n far3-x86 "$(timer far3-x86 "$SOURCE/build/far3-x86/src/far3/tolvan.dll")"
          -n far3-x64 "$(timer far3-x64 "$SOURCE/build/far3-x64/src/far3/tolvan.dll")")
if [[ -n "$BASELINE" ]]; then
  echo "   (before: the FAR 3 DLLs of commit $BASELINE_REV)"
  programs+=(-n far3-x86-before "$(timer far3-x86 "$WORK/baseline/build/far3-x86/src/far3/tolvan.dll")"
             -n far3-x64-before "$(timer far3-x64 "$WORK/baseline/build/far3-x64/src/far3/tolvan.dll")")
fi
WINEDEBUG=-all python3 scripts/redraw_rounds.py --rounds "$WINE_ROUNDS" --warmup 2 \
  --json "$WORK/redraw.json" "${programs[@]}"

echo
echo "== 6. Writes as whole programs: tolvan-host (FAR 3 plugin) put of one 5,000-byte file and"
echo "   delete of one file, against their floor (bench/write_floor), $WRITE_RUNS rounds in turns,"
echo "   each run on a fresh copy of its image, written out and dated an hour back"
FAR3_HOST="$HOST --plugin $FAR3_PLUGIN"
FLOOR=$BUILD/bench/write_floor
mkdir "$WORK/writes" "$WORK/writes-out"
W=$WORK/writes
python3 scripts/interleaved_runs.py --folder "$WORK/writes-out" --runs "$WRITE_RUNS" \
  --json "$WORK/writes.json" \
  --restore "floor D64" "$WORK/blank.d64" "$W/floor.d64" \
  --restore "put D64" "$WORK/blank.d64" "$W/put.d64" \
  --restore "delete D64" "$WORK/ordinary.d64" "$W/delete.d64" \
  --restore "floor D81" "$WORK/files200.d81" "$W/floor.d81" \
  --restore "put D81" "$WORK/files200.d81" "$W/put.d81" \
  --restore "delete D81" "$WORK/files200.d81" "$W/delete.d81" \
  -n "floor D64" "$FLOOR $W/floor.d64" \
  -n "put D64" "$FAR3_HOST put $W/put.d64 $WORK/put.prg" \
  -n "delete D64" "$FAR3_HOST delete $W/delete.d64 FILE0000" \
  -n "floor D81" "$FLOOR $W/floor.d81" \
  -n "put D81" "$FAR3_HOST put $W/put.d81 $WORK/put.prg" \
  -n "delete D81" "$FAR3_HOST delete $W/delete.d81 'FILE 7'"

echo
echo "== 6b. Instructions of one put and one delete as a D81 grows (callgrind)"
for files in 10 100 200 295; do
  for op in put delete; do
    cp "$WORK/files$files.d81" "$W/grow.d81"
    touch -d '1 hour ago' "$W/grow.d81"
    case $op in
      put) args=("$W/grow.d81" "$WORK/put.prg") ;;
      delete) args=("$W/grow.d81" "FILE 7") ;;
    esac
    # shellcheck disable=SC2086  # FAR3_HOST is the program and its option
    valgrind --tool=callgrind --callgrind-out-file=/dev/null $FAR3_HOST $op "${args[@]}" \
      2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' >"$WORK/grow.$op.$files"
    echo "$op, D81 of $files files: $(cat "$WORK/grow.$op.$files") instructions"
  done
done

echo
echo "== 6c. Peak memory of a put into the full D81 (295 files), median of 5 runs"
for _ in 1 2 3 4 5; do
  cp "$WORK/files295.d81" "$W/full.d81"
  touch -d '1 hour ago' "$W/full.d81"
  # shellcheck disable=SC2086
  /usr/bin/time -f %M -o "$WORK/rss" $FAR3_HOST put "$W/full.d81" "$WORK/put.prg" >/dev/null 2>&1 || true
  cat "$WORK/rss"
done | sort -n | sed -n 3p >"$WORK/rss.put"
echo "put into the full D81: $(cat "$WORK/rss.put") KiB"

echo
echo "== Targets"
python3 - "$WORK" <<'EOF'
import json, os, sys
work = sys.argv[1]
ok = True
def check(label, passed, figures):
    global ok
    ok &= passed
    print(f"{'PASS' if passed else 'FAIL'}  {label}: {figures}")

# The repetitions' aggregates, by benchmark and statistic.
bench = {}
for b in json.load(open(os.path.join(work, "bench.json")))["benchmarks"]:
    bench.setdefault(b["run_name"].replace("/manual_time", ""), {})[b["aggregate_name"]] = b
for name in ("BM_GetFindData/ordinary", "BM_GetOpenPluginInfo/ordinary"):
    b = bench[name]["median"]
    check(f"{name} <= 3 reads per call", b["reads"] <= 3,
          f"{b['reads']:g} reads, {b['real_time']:.1f} {b['time_unit']} per call (median)")
for name in ("BM_GetFindData/hostile", "BM_GetOpenPluginInfo/hostile"):
    b = bench[name]["median"]
    print(f"      {name}: {b['real_time']:.1f} {b['time_unit']} per call (median), "
          f"{b['reads']:g} reads")
def spread(name, key="real_time"):
    s = bench[name]
    time = key == "real_time"
    figure = (lambda v: f"{v:.0f}") if time else (lambda v: f"{v:.3f}")
    unit = f" {s['median']['time_unit']}" if time else "x"
    return (f"{figure(s['median'][key])}{unit} (range {figure(s['min'][key])}.."
            f"{figure(s['max'][key])}, cv {100 * s['cv'][key]:.1f}%)")
for case in ("empty_folder", "replacing"):
    copy, floor = f"BM_GetFilesAll/{case}", f"BM_BareWritesAll/{case}"
    print(f"      {copy}: {spread(copy)}; its floor {spread(floor)}")
    figures = (f"{spread(floor, 'vs_floor')} in the same rounds; medians of the two "
               f"benchmarks: {bench[copy]['median']['real_time'] / bench[floor]['median']['real_time']:.3f}x")
    if case == "empty_folder":
        check("GetFiles of 144 files into an empty folder within 1.10x of bare system calls",
              bench[floor]["median"]["vs_floor"] <= 1.10, figures)
    else:
        print(f"      GetFiles over the files before, against bare system calls: {figures}")

# Each disk format's listing through OpenDiskImage: the costliest directory against a full
# disk, and a D81 of overlapping partitions against the full D81.
for ordinary, hostile in (("d64_ordinary", "d64_hostile"), ("d71_ordinary", "d71_hostile"),
                          ("d81_ordinary", "d81_hostile"), ("d81_ordinary", "d81_partitions")):
    o = bench[f"BM_FormatListing/{ordinary}"]["median"]
    h = bench[f"BM_FormatListing/{hostile}"]["median"]
    check(f"listing {hostile} within 10x of {ordinary}", h["cpu_time"] <= 10 * o["cpu_time"],
          f"{h['cpu_time']:.1f} / {o['cpu_time']:.1f} {o['time_unit']} CPU "
          f"({h['cpu_time'] / o['cpu_time']:.2f}x); reads {h['reads']:g} / {o['reads']:g}, heap "
          f"allocations {h['allocs']:.0f} / {o['allocs']:.0f} per call")

# The views, each through a reading of the image as the plugin makes it for its viewer.
for name, label in (("largest", "BASIC listing of a D81's 3,160-block program"),
                    ("long_line", "BASIC listing of a line without its 0 byte to the end of memory")):
    v = bench[f"BM_View/{name}"]["median"]
    check(f"{label} well under 0.1 s (<= 10 ms)", v["real_time"] <= 10,
          f"{v['real_time']:.2f} {v['time_unit']} (median), {v['bytes_shown']:.0f} bytes of text, "
          f"{v['allocs']:.0f} heap allocations")
for name in ("directory", "text"):
    v = bench[f"BM_View/{name}"]["median"]
    print(f"      BM_View/{name}: {v['real_time']:.2f} {v['time_unit']} (median), "
          f"{v['bytes_shown']:.0f} bytes of text")

calls = {case: open(os.path.join(work, f"calls.{case}")).read().split(" ", 1)
         for case in ("empty", "replacing")}
check("tolvan-host copy into an empty folder: <= 3 system calls per host file",
      float(calls["empty"][0]) <= 3, f"{calls['empty'][0]} per file ({calls['empty'][1].strip()})")
print(f"      over the files of that copy: {calls['replacing'][0]} per file "
      f"({calls['replacing'][1].strip()})")

for name in ("ordinary", "hostile"):
    groups = [int(n) for n in open(os.path.join(work, f"strace.{name}.count")).read().split()]
    check(f"strace, list {name}: <= 3 reads per opening of the image",
          bool(groups) and max(groups) <= 3,
          f"reads per opening: {groups} (the first is tolvan-host's own look at the file)")

def medians(file):
    return {r["command"]: r["median"] for r in json.load(open(os.path.join(work, file)))["results"]}
lst = medians("list.json")
o, h = lst["list ordinary"], lst["list hostile"]
check("list hostile within 10x of list ordinary", h <= 10 * o,
      f"{h*1e3:.2f} ms against {o*1e3:.2f} ms, {h/o:.2f}x (medians)")
cp = {r["command"]: r for r in json.load(open(os.path.join(work, "copy.json")))["results"]}
t, c = cp["tolvan-host copy"], cp["cbmconvert -N -d"]
twin = cp["tolvan-host copy, twin"]
# The finest difference the run tells: how far the program stands from itself.
spread = abs(twin["median"] / t["median"] - 1)
check("tolvan-host copy at most 1.0x cbmconvert -N -d, within the spread of the program "
      "against itself", t["median"] / c["median"] <= 1.0 + spread,
      f"{t['median']*1e3:.2f} ms against {c['median']*1e3:.2f} ms, "
      f"{t['median']/c['median']:.3f}x (medians of {t['runs']} runs each, taken in turns; "
      f"quartiles {t['p25']*1e3:.2f}..{t['p75']*1e3:.2f} and {c['p25']*1e3:.2f}..{c['p75']*1e3:.2f} "
      f"ms; the spread {100 * spread:.1f}%)")
print(f"      the same program twice: {twin['median']*1e3:.2f} ms against {t['median']*1e3:.2f} ms, "
      f"{twin['median']/t['median']:.3f}x (the run's own spread; against cbmconvert "
      f"{twin['median']/c['median']:.3f}x)")
far3_copy = cp["tolvan-host copy, FAR 3 plugin"]
print(f"      through the FAR 3 plugin: {far3_copy['median']*1e3:.2f} ms, "
      f"{far3_copy['median']/c['median']:.3f}x cbmconvert")
st = medians("start.json")
print(f"      start-up alone: tolvan-host {st['tolvan-host --help']*1e3:.2f} ms, "
      f"cbmconvert {st['cbmconvert']*1e3:.2f} ms")

rss = dict(line.split() for line in open(os.path.join(work, "rss.txt")))
base = max(int(rss["help"]), int(rss["empty"]))
above = int(rss["hostile"]) - base
check("peak memory of list hostile < 8 MiB above the baseline", above < 8 * 1024,
      f"{rss['hostile']} KiB against {base} KiB (the larger of --help and list of an empty "
      f"disk): {above} KiB above")
far3_rss, far1_rss = int(rss["far3_hostile"]), int(rss["hostile"])
far3_above = far3_rss - max(int(rss["help"]), int(rss["far3_empty"]))
check("peak memory of list hostile, FAR 3 plugin within 1.5x of the FAR 1.x plugin",
      far3_rss <= 1.5 * far1_rss,
      f"{far3_rss} KiB against {far1_rss} KiB, {far3_rss / far1_rss:.2f}x "
      f"({far3_above} KiB and {above} KiB above the baselines)")

# The FAR 3 front end's redraw calls against the FAR 1.x one's: natively (the benchmarks
# of section 1) and under Wine (section 5).
CALLS = (("find", "GetFindData + FreeFindData", "BM_GetFindData", "BM_Far3GetFindData"),
         ("info", "GetOpenPanelInfo", "BM_GetOpenPluginInfo", "BM_Far3GetOpenPanelInfo"))
IMAGES = (("ordinary", "144 files"), ("hostile", "2,032 entries"))
for _, call, far1_bm, far3_bm in CALLS:
    for image, label in IMAGES:
        f1, f3 = bench[f"{far1_bm}/{image}"]["median"], bench[f"{far3_bm}/{image}"]["median"]
        # CPU time: other processes on the machine weigh on it less than on the wall clock.
        ratio = f3["cpu_time"] / f1["cpu_time"]
        check(f"native {call}, {label}: FAR 3 within 1.2x of FAR 1.x", ratio <= 1.2,
              f"{f1['cpu_time']:.1f} / {f3['cpu_time']:.1f} {f1['time_unit']} CPU ({ratio:.2f}x); "
              f"reads {f1['reads']:g} / {f3['reads']:g}, heap allocations "
              f"{f1['allocs']:.0f} / {f3['allocs']:.0f} per call")
wine = json.load(open(os.path.join(work, "redraw.json")))
def figure(program, case):
    return wine[program][case]["median"]
# own: the plugin's two calls of a refresh; info: GetOpenPanelInfo; find: the refresh with
# the host's copies of every item; redraw: a refresh and a panel info, the whole of it.
WINE_ROWS = (("own", "GetFindData + FreeFindData (the plugin's own)", 1.2),
             ("info", "GetOpenPanelInfo", 1.2),
             ("find", "a refresh, the host's copies included", None),
             ("redraw", "a redraw (refresh and panel info)", {"ordinary": 0.5, "hostile": 1.2}))
table = ["| call | image | FAR 3 x86 against FAR 1.x | FAR 3 x64 against FAR 1.x |",
         "|---|---|---|---|"]
for key, call, limit in WINE_ROWS:
    for image, label in IMAGES:
        case = f"{key}_{image}"
        f1 = figure("far1", case)
        cells = []
        for arch in ("x86", "x64"):
            f3 = figure(f"far3-{arch}", case)
            most = limit[image] if isinstance(limit, dict) else limit
            if most is not None:
                check(f"Wine {call}, {label}: FAR 3 {arch} within {most}x of FAR 1.x",
                      f3 <= most * f1, f"{f1:,.0f} / {f3:,.0f} us ({f3 / f1:.2f}x)")
            cell = f"{f1:,.0f} / {f3:,.0f} ({f3 / f1:.2f}x)"
            if f"far3-{arch}-before" in wine:
                old = figure(f"far3-{arch}-before", case)
                cell = f"before {f1:,.0f} / {old:,.0f} ({old / f1:.2f}x); after {cell}"
            cells.append(cell)
        table.append(f"| {call} | {label} | {cells[0]} | {cells[1]} |")

# Writes as whole programs against their floor, in the same rounds.
writes = {r["command"]: r for r in json.load(open(os.path.join(work, "writes.json")))["results"]}
for op, kind, name in (("put", "D64", "put of one file into a blank D64"),
                       ("put", "D81", "put of one file into a D81 of 200 files"),
                       ("delete", "D64", "delete of one file from the full D64 (144 files)"),
                       ("delete", "D81", "delete of one file from a D81 of 200 files")):
    w, f = writes[f"{op} {kind}"], writes[f"floor {kind}"]
    check(f"{name} within 1.3x of the floor", w["median"] <= 1.3 * f["median"],
          f"{w['median']*1e3:.2f} ms against {f['median']*1e3:.2f} ms, "
          f"{w['median']/f['median']:.2f}x (medians of {w['runs']} runs each, in turns; quartiles "
          f"{w['p25']*1e3:.2f}..{w['p75']*1e3:.2f} and {f['p25']*1e3:.2f}..{f['p75']*1e3:.2f} ms)")
# Linear: what one more file costs stays the same from 10 to 295 files (instructions).
for op in ("put", "delete"):
    counts = {n: int(open(os.path.join(work, f"grow.{op}.{n}")).read()) for n in (10, 100, 200, 295)}
    low = (counts[100] - counts[10]) / 90
    high = (counts[295] - counts[200]) / 95
    check(f"{op} of one file as a D81 grows from 10 to 295 files: linear (the cost of one more "
          f"file from 200 to 295 within 1.5x of that from 10 to 100)",
          high <= 1.5 * max(low, 1.0),
          f"{low:,.0f} and {high:,.0f} instructions per file; "
          + ", ".join(f"{n} files {c:,}" for n, c in counts.items()))
put_rss = int(open(os.path.join(work, "rss.put")).read())
# The host's baseline with the FAR 3 plugin that makes the put: a listing of an empty disk.
far3_base = max(int(rss["help"]), int(rss["far3_empty"]))
check("peak memory of a put into the full D81 < 3 MiB above the host's baseline",
      put_rss - far3_base < 3 * 1024,
      f"{put_rss} KiB against {far3_base} KiB (the larger of --help and the FAR 3 plugin's "
      f"list of an empty disk): {put_rss - far3_base} KiB above")
print()
print("Under Wine, FAR 1.x us / FAR 3 us (ratio), medians of rounds taken in turns:")
print("\n".join(table))
sys.exit(0 if ok else 1)
EOF
