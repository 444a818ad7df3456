#!/usr/bin/python3
"""How long a start on the heavy database takes a user of a screen reader to reach, against the same
start on a desktop without one, with the real program started from outside:

    bench/run-paint-gaps --openbox --bridge --bench=start-join [--pairs=N] [--keep]

brings the Release build up to date and runs this on a virtual display of its own with openbox, the
accessibility bus and Qt's bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 for every start). The heavy
benchmark database (/tmp/kinloom-bench/HeavyDatabase-*-full.sqlite, made by the build's
bench_heavy_database when missing; $KINLOOM_BENCH_DATA names another folder) is first taken through
one session as a returning user has had it (started, its start's note closed, the program closed), and
each start takes a fresh copy of that.

Each pair is two starts, one after the other:
- with the registry: the registry is asked for its desktop before the start, so it runs, as on a
  reader's desktop; the end point is the moment the registry's desktop lists the program's application
  with its main window (a frame titled with the database's name), polled every 20 ms;
- without: the program gets a session bus of its own on which no accessibility bus is registered (and
  the display's AT_SPI_BUS property is taken away meanwhile, where there is one), so its bridge has
  nothing to join; the end point is the moment the main window is mapped (viewable and managed by the
  window manager, in its _NET_CLIENT_LIST), polled every 20 ms.
Both are timed from the moment the process is started. The window's mapping is noted in the starts
with the registry too, to set beside the other as like against like.

Per pair: both figures and their ratio; then the medians and the verdict against the target (the start
with the registry within 1.2 times the start without). Needs xdotool, python3-xlib, python3-pyatspi,
sqlcipher and dbus (run-paint-gaps installs what is missing)."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outside as O  # noqa: E402

TARGET = 1.2
LIMIT = 120.0


def private_bus():
    """A session bus of its own, on which nothing has registered the accessibility bus."""
    r = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                       capture_output=True, text=True, check=True)
    address, pid = r.stdout.split()[:2]
    return address, int(pid)


def timed_start(binary, database, registry):
    """(seconds to the end point, seconds to the main window mapped) of one start."""
    screen = O.Screen()
    env, bus_pid, kept_property = {}, None, None
    atom = screen.d.intern_atom("AT_SPI_BUS")
    if registry:
        pyatspi.Registry.getDesktop(0).childCount  # the registry runs before the start
    else:
        address, bus_pid = private_bus()
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        kept_property = screen.root.get_full_property(atom, X.AnyPropertyType)
        if kept_property is not None:
            screen.root.delete_property(atom)
            screen.d.sync()
    p = O.Program(binary, database, env)
    if not registry:
        p.env.pop("AT_SPI_BUS_ADDRESS", None)
    try:
        p.start()
        joined = mapped = None
        while time.time() - p.started < LIMIT and (mapped is None or (registry and joined is None)):
            now = time.time()
            if mapped is None and screen.main_window(p.pid):
                mapped = now - p.started
            if joined is None and O.accessible_main_window(p.pid) is not None:
                joined = now - p.started
                if not registry:
                    raise O.Fail("the start without a registry joined one")
            if not p.running():
                raise O.Fail(f"the program ended at its start (exit {p.proc.returncode})")
            time.sleep(0.02)
        return (joined if registry else mapped), mapped
    finally:
        p.remove()
        if kept_property is not None:
            screen.root.change_property(atom, kept_property.property_type, kept_property.format, kept_property.value)
            screen.d.sync()
        screen.close()
        if bus_pid:
            os.kill(bus_pid, signal.SIGTERM)


def figure(v):
    return "-" if v is None else f"{v:.2f} s"


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("--"):
        sys.exit("usage: start-join.py PROGRAM [--pairs=N] [--keep]")
    binary, pairs, keep = args[0], 5, False
    for a in args[1:]:
        if a.startswith("--pairs="):
            pairs = int(a[len("--pairs="):])
        elif a == "--keep":
            keep = True
        else:
            sys.exit(f"start-join: unknown argument {a}")
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("start-join: needs $DISPLAY and a D-Bus session with the accessibility bus "
                 "(run it through bench/run-paint-gaps --openbox --bridge --bench=start-join)")
    work = tempfile.mkdtemp(prefix="kl-start-join-")
    try:
        heavy = O.heavy_database(binary)
        database = O.returning_users_database(binary, heavy, work)
        print(f"database {os.path.basename(heavy)}, after one session; {pairs} pairs of starts", flush=True)
        ratios, joins, bares = [], [], []
        for i in range(1, pairs + 1):
            try:
                joined, mapped_with = timed_start(binary, database, True)
                bare, _ = timed_start(binary, database, False)
            except O.Fail as e:
                print(f"pair {i}: FAILED: {e}", flush=True)
                ratios.append(None)
                continue
            ratio = joined / bare if joined is not None and bare else None
            ratios.append(ratio)
            if joined is not None:
                joins.append(joined)
            if bare is not None:
                bares.append(bare)
            print(f"pair {i}: registry up: in the registry with its main window {figure(joined)} "
                  f"(window mapped {figure(mapped_with)}); no registry: window mapped {figure(bare)}; "
                  f"ratio {'-' if ratio is None else f'{ratio:.2f}'}", flush=True)
        held = [r for r in ratios if r is not None]
        if len(held) < len(ratios) or not joins or not bares:
            print(f"target: the start with the registry within {TARGET} times the start without: MISSED "
                  f"({len(ratios) - len(held)} of {len(ratios)} pairs gave no figure)", flush=True)
            return 1
        ratio = statistics.median(joins) / statistics.median(bares)
        print(f"target: start to the accessible window with the registry up (median {statistics.median(joins):.2f} s) "
              f"within {TARGET} times the start to the mapped window without (median {statistics.median(bares):.2f} s): "
              f"ratio {ratio:.2f}, {'met' if ratio <= TARGET else 'MISSED'} "
              f"(pairs {', '.join(f'{r:.2f}' for r in ratios)})", flush=True)
        return 0 if ratio <= TARGET else 1
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"kept in {work}")


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
