#!/usr/bin/python3
"""How soon the program answers a close or a page-tab click made during a long read on a disk that
stalls, with the real program started from outside and worked by real input:

    bench/run-paint-gaps --openbox --bridge --bench=give-way [--after=S] [--micros=N] [--exit-wait=S] [--only=CASE,...] [--keep]

brings the Release build up to date and runs this on a virtual display of its own with openbox, the
accessibility bus and Qt's bridge on. The heavy benchmark database (/tmp/kinloom-bench/
HeavyDatabase-*-full.sqlite, made by the build's bench_heavy_database when missing; $KINLOOM_BENCH_DATA
names another folder) is first taken through one session as a returning user has had it (started, its
start's note closed, the program closed). Each case starts the program on a fresh copy of that with
each read of the file slowed 2 ms (--micros=N: N microseconds) from its start on: the program runs
under build/release/bench/libkinloom_slow_reads.so (LD_PRELOAD, KINLOOM_SLOW_READS).

After the start, as a user does: the Profiles tab is clicked and the page, once still, is grabbed from
the screen (the tabs and the page, not the status line); how long that took, and the longest wait of
the window manager's pings meanwhile (sent every 100 ms from a connection of the driver's own), are
noted beside the case's figures, without a target. Then the long read begins:
- map: a click on the "Segment Map" tab, the page's first visit;
- fill: a click on the "Relative List" tab, then "All Sources" chosen in its "Select Source" popup with
  clicks, the list's first fill;
and --after seconds (3) into it, the input:
- close: Alt+F4 (openbox's close of the active window, the main window). The answer is the shutdown's
  beginning: the first write to the database's files after the key (the settings the program keeps at
  its exit, the first thing its shutdown writes: no question is asked on a fresh start, nothing being
  unsaved); also timed: the main window gone from the screen, and the program's exit, each waited for
  at most --exit-wait seconds (30: the exit's own upkeep is long on the slowed disk, the window gone 69-73 s
  with --after=10 --exit-wait=400);
- tab: a click on the "Profiles" tab. The answer is the Profiles page shown: the grab of the screen
  matches the one taken before (polled every 30 ms); also timed: the tab's accessible state selected.
The read's own figures beside it: the seconds from the click that began it, whether the fill's command
("Listing the relatives") was still running at the input and when it ended (the program's
KINLOOM_BENCH_MARKS), and whether the file was written during the read (it is not to be: the first
write after the key is then the shutdown's).

One line per case with its figures and verdict against the target (answered within 1 s), and a last
line with the verdict over all cases. --only=map-close,fill-tab picks cases. Needs xdotool,
python3-xlib, python3-pyatspi, sqlcipher (run-paint-gaps installs what is missing)."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outside as O  # noqa: E402

TARGET = 1.0
CASES = ("map-close", "map-tab", "fill-close", "fill-tab")
FILL_CAPTION = "Listing the relatives"
SHOWN_LIMIT = 120.0


def page_box(frame, tab):
    """The tabs and the page on the screen: the main window below its menu, above its status line."""
    x, y, w, h = O.extents(frame)
    _, ty, _, _ = O.extents(tab)
    top = ty - 2
    return x, top, w, y + h - 45 - top


def still_grab(screen, box, timeout=60):
    """A grab of the box once two grabs a second apart show the same."""
    deadline = time.time() + timeout
    last = O.grab(screen.root, box)
    while time.time() < deadline:
        time.sleep(1.0)
        now = O.grab(screen.root, box)
        if O.alike(now, last, 1.0):
            return now
        last = now
    raise O.Fail("the Profiles page did not come to rest")


def tab_of(frame, name):
    tab = O.find(frame, "page tab", name)
    if tab is None:
        raise O.Fail(f"no page tab {name!r}")
    return tab


def wait_selected(tab, timeout=120):
    O.wait_for(lambda: O.selected(tab), timeout, 0.1, f"the tab {tab.name!r} was not marked shown")


def begin_read(p, frame, scenario):
    """Clicks what begins the long read; the time of that click."""
    if scenario == "map":
        tab = tab_of(frame, "Segment Map")
        O.point_at(*O.centre(tab))
        began = time.time()
        O.click_here()
        return began
    tab = tab_of(frame, "Relative List")
    O.click(tab)
    wait_selected(tab)
    box = O.wait_for(lambda: O.find(frame, "combo box", "Select Source"), 60, why="no popup 'Select Source'")
    time.sleep(1.0)
    O.click(box)
    item = None
    deadline = time.time() + 20
    while item is None and time.time() < deadline:
        item = O.find(box, "list item", "All Sources")
        try:
            if item is not None and not item.getState().contains(O.pyatspi.STATE_SHOWING):
                item = None
        except Exception:
            item = None
        time.sleep(0.2)
    if item is None:
        raise O.Fail("the popup shows no 'All Sources'")
    O.point_at(*O.centre(item))
    began = time.time()
    O.click_here()
    return began


def one_case(binary, database, case, after, micros, exit_wait, keep):
    scenario, answer = case.split("-")
    screen = O.Screen()
    p = O.Program(binary, database, O.slow_reads_env(binary, micros))
    r = {"home": p.home}
    pings = None
    try:
        p.start()
        frame = O.wait_for(lambda: O.accessible_main_window(p.pid), 120, why="no accessible main window")
        O.dismiss_notes(p)
        wid = O.wait_for(lambda: screen.main_window(p.pid), 60, why="the main window is not on the screen")
        pings = O.Pings(wid)
        pings.start()
        profiles = tab_of(frame, "Profiles")
        box = page_box(frame, profiles)
        O.point_at(*O.centre(profiles))
        first = time.time()
        O.click_here()
        wait_selected(profiles)
        reference = still_grab(screen, box)
        # Not the figure asked for, but what the same user meets first: the start's page, then Profiles.
        r["first_visit"] = (time.time() - first, pings.longest(first, time.time()))

        files_before = p.files_state()
        began = begin_read(p, frame, scenario)
        if answer == "tab":
            O.point_at(*O.centre(profiles))  # before the time, so only the click counts
        time.sleep(max(0.0, began + after - time.time()))
        if scenario == "fill":
            marks = p.marks_after(began - 1)
            begun = [t for t, what, c in marks if what == "begin" and c == FILL_CAPTION]
            ended = [t for t, what, c in marks if what == "end" and c == FILL_CAPTION]
            r["reading"] = bool(begun) and not ended
        if answer == "close":
            files = p.files_state()
            # The read itself writes nothing: a write after the key is the shutdown's.
            r["read_wrote"] = files != files_before
            t0 = time.time()
            subprocess.run(["xdotool", "key", "alt+F4"], check=True)
            r["into"] = t0 - began
            wrote = gone = ended = None
            while time.time() - t0 < exit_wait and (gone is None or ended is None):
                now = time.time()
                if wrote is None and p.files_state() != files:
                    wrote = now - t0
                if gone is None and screen.main_window(p.pid) is None:
                    gone = now - t0
                if ended is None and not p.running():
                    ended = now - t0
                    gone = gone if gone is not None else ended
                time.sleep(0.01)
            r.update(wrote=wrote, gone=gone, ended=ended)
            firsts = [v for v in (wrote, gone) if v is not None]
            r["answer"] = min(firsts) if firsts else None
        else:
            watch = O.ScreenWatch(box, reference, 0)
            watch.start()
            t0 = time.time()
            O.click_here()
            r["into"] = t0 - began
            marked = None
            deadline = t0 + SHOWN_LIMIT
            while time.time() < deadline and (marked is None or watch.matched is None):
                if marked is None:
                    try:
                        if O.selected(profiles):
                            marked = time.time() - t0
                    except Exception:
                        pass
                time.sleep(0.05)
            watch.stop()
            r.update(marked=marked, shown=(watch.matched - t0) if watch.matched else None)
            r["answer"] = r["shown"]
        if scenario == "fill":
            ends = [t for t, what, c in p.marks_after(t0 - after - 1) if what == "end" and c == FILL_CAPTION]
            r["fill_end"] = (ends[0] - t0) if ends else None
        r["quit_lines"] = [l for l in p.output().splitlines() if "refused" in l or "dropped" in l][:3]
    except O.Fail as e:
        r["failed"] = str(e)
    except Exception as e:  # the bridge's questions unanswered, a window gone: this case has no figure
        r["failed"] = f"{type(e).__name__}: {str(e)[:120]}"
    finally:
        if pings:
            pings.stop()
        p.kill()
        screen.close()
        if not keep:
            p.remove()
    return r


def figure(v):
    return "-" if v is None else f"{v:.2f} s"


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("--"):
        sys.exit("usage: give-way.py PROGRAM [--after=S] [--micros=N] [--exit-wait=S] [--only=CASE,...] [--keep]")
    binary, after, micros, exit_wait, cases, keep = args[0], 3.0, 2000, 30.0, list(CASES), False
    for a in args[1:]:
        if a.startswith("--after="):
            after = float(a[len("--after="):])
        elif a.startswith("--micros="):
            micros = int(a[len("--micros="):])
        elif a.startswith("--exit-wait="):
            exit_wait = float(a[len("--exit-wait="):])
        elif a.startswith("--only="):
            cases = [c for c in a[len("--only="):].split(",") if c]
            if any(c not in CASES for c in cases):
                sys.exit(f"give-way: cases are {', '.join(CASES)}")
        elif a == "--keep":
            keep = True
        else:
            sys.exit(f"give-way: unknown argument {a}")
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("give-way: needs $DISPLAY and a D-Bus session with the accessibility bus "
                 "(run it through bench/run-paint-gaps --openbox --bridge --bench=give-way)")
    work = tempfile.mkdtemp(prefix="kl-give-way-")
    held = 0
    try:
        heavy = O.heavy_database(binary)
        database = O.returning_users_database(binary, heavy, work)
        print(f"database {os.path.basename(heavy)}, after one session; each read of it held {micros / 1000:g} ms; "
              f"the input {after:g} s into the read", flush=True)
        for case in cases:
            r = one_case(binary, database, case, after, micros, exit_wait, keep)
            scenario, answer = case.split("-")
            what = "Segment Map first visit" if scenario == "map" else "Relative List first \"All Sources\" fill"
            line = f"{what}, {'Alt+F4' if answer == 'close' else 'click on the Profiles tab'}"
            if "into" in r:
                line += f" {r['into']:.1f} s into it"
            if "reading" in r:
                line += f" (its command {'still running' if r['reading'] else 'ENDED before the input'})"
            if r.get("read_wrote"):
                line += " (the file was WRITTEN during the read)"
            if answer == "close":
                line += (f": shutdown began (first write to the file) {figure(r.get('wrote'))}, window gone "
                         f"{figure(r.get('gone')) if r.get('gone') is not None or 'into' not in r else f'> {exit_wait:g} s'}, "
                         f"program ended {figure(r.get('ended')) if r.get('ended') is not None or 'into' not in r else f'> {exit_wait:g} s'}")
            else:
                line += f": Profiles page on the screen {figure(r.get('shown'))}, its tab marked shown {figure(r.get('marked'))}"
            if scenario == "fill" and "into" in r:
                line += f"; the fill's command ended {figure(r.get('fill_end'))} after the input"
            ok = not r.get("failed") and not r.get("read_wrote") and r.get("answer") is not None and r["answer"] <= TARGET and r.get("reading", True)
            held += ok
            line += f"; target {TARGET:g} s: {'met' if ok else 'MISSED'}"
            if r.get("first_visit"):
                line += (f"; before the read, the Profiles tab clicked after the start took {r['first_visit'][0]:.1f} s to be "
                         f"shown and still, the longest ping wait {r['first_visit'][1]:.2f} s")
            if r.get("failed"):
                line += f"; FAILED: {r['failed']}"
            if r.get("quit_lines"):
                line += f"; the program said: {' | '.join(r['quit_lines'])[:200]}"
            if keep:
                line += f"; kept in {r['home']}"
            print(line, flush=True)
        print(f"target: a close or a page-tab click during a long read answered within {TARGET:g} s: "
              f"{'met' if held == len(cases) else 'MISSED'} ({held} of {len(cases)} cases)", flush=True)
        return 0 if held == len(cases) else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
