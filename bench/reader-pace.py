#!/usr/bin/python3
"""What a blind user with the Orca screen reader meets after a long command on a big selection, with
the real program driven from outside by real keys and clicks:

    bench/run-paint-gaps --openbox --orca --bench=reader-pace [--runs=N] [--keys=N] [--keep] [--reader-log=TOOL]

brings the Release build up to date and runs this on a virtual display of its own with openbox, the
accessibility bus and Qt's bridge on. Each run takes a fresh copy of the newest heavy benchmark
database (/tmp/kinloom-bench/HeavyDatabase-*.sqlite, made by build/release/bench/bench_heavy_database;
$KINLOOM_BENCH_DATA names another folder), starts Orca (bench/orca-listens, its words written down
with their times; --reader-log=TOOL starts that tool instead, which writes "time, said, text" lines)
and then the program (build/release/src/kinloom) on the copy, and as a user does:
the Relatives list page, the source "23andMe" (7,073 rows for the listed profile), a click on the
first row, Shift+Page Down --keys times (84: about 2,000 rows selected), the Menu key, Down to
"Delete Relatives", Right to "Delete Selected Relatives", Return, and a click on Yes in the question
once Orca has read it (at most 20 s after it shows).

The command's begin and end come from the program itself (KINLOOM_BENCH_MARKS: the outer command
writes both down as its status line and pointer change), not from the accessibility bus, whose
answers queue behind the reader's own questions when the program is swamped. A thread pings the main
window every 100 ms as a window manager does (_NET_WM_PING, answered by the window's thread) and
times the answers.

Per run: the rows listed and deleted, whether Orca's words held the menu ("Delete Relatives",
"Delete Selected Relatives") and the question ("Backup first"), the command's seconds, the delay from
its end to Orca's words naming the row that then has the keyboard, how long after the end the window
still left pings waiting (busy: until pings are answered within 0.5 s for 3 s), the longest ping wait
after the end, how many seconds the program and the reader ran meanwhile (a reader working through a
backlog keeps the program answering it although its window answers pings) and Orca's last words. The
program is asked nothing after the end until the reader has named the list it is back on, or has been
quiet for 30 s, so this benchmark's own questions do not delay what it times. The last line is the verdict against the aim: the menu and the
question spoken and the focused row within 2 s of the end, in every run. Needs xdotool, python3-xlib,
python3-pyatspi, sqlcipher and orca (run-paint-gaps installs what is missing)."""
import glob
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from Xlib import X, display, protocol

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = "KLN#2020r"          # the program's built-in key, which the heavy database is made with
SOURCE = "23andMe"
MENU_DOWNS = 7             # from the menu's first item, which the Menu key makes active, to "Delete Relatives"
AIM_SECONDS = 2.0
QUIET_PING = 0.5           # a ping answered within this counts as an idle window
QUIET_FOR = 3.0
SETTLE_LIMIT = 240.0       # the longest wait for the window to go idle, and the reader to speak, after the command
READER_QUIET = 30.0        # a reader silent this long after the command says nothing more


class Fail(Exception):
    pass


def heavy_database():
    folder = os.environ.get("KINLOOM_BENCH_DATA") or os.path.join(tempfile.gettempdir(), "kinloom-bench")
    # A file being made has a ".partial" name of its own until it is complete.
    files = [f for f in glob.glob(os.path.join(folder, "HeavyDatabase-*.sqlite")) if f.endswith("-full.sqlite")]
    if not files:
        raise Fail(f"no full heavy database in {folder} (build/release/bench/bench_heavy_database makes it)")
    return max(files, key=os.path.getmtime)


def sql(file, query):
    r = subprocess.run(["sqlcipher", file], input=f"PRAGMA key='{KEY}';\n{query}\n", capture_output=True, text=True)
    rows = [line for line in r.stdout.splitlines() if line != "ok"]
    if r.returncode != 0 or "Error" in r.stderr:
        raise Fail(f"query failed: {r.stderr.strip()[:150]}")
    return rows


# ------------------------------------------------------------------------------------------------
# the window manager's pings

class Pings(threading.Thread):
    """Pings one window every 100 ms on an X connection of its own and notes each answer."""

    def __init__(self, window_id):
        super().__init__(daemon=True)
        self.d = display.Display()
        self.root = self.d.screen().root
        self.window = self.d.create_resource_object("window", window_id)
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.ping = self.d.intern_atom("_NET_WM_PING")
        # The answers reach a client that watches the root window for its own structure too.
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.sent = []              # [sent, answered or None]
        self.lock = threading.Lock()
        self.running = True
        self.first = 1000

    def run(self):
        next_ping = 0.0
        while self.running:
            now = time.time()
            if now >= next_ping:
                with self.lock:
                    stamp = self.first + len(self.sent)
                    self.sent.append([now, None])
                ev = protocol.event.ClientMessage(window=self.window, client_type=self.protocols,
                                                  data=(32, [self.ping, stamp, self.window.id, 0, 0]))
                try:
                    self.window.send_event(ev, event_mask=0)
                    self.d.flush()
                except Exception:
                    pass  # the window is gone: the program ended
                next_ping = now + 0.1
            try:
                select.select([self.d.fileno()], [], [], max(0.0, next_ping - time.time()))
                while self.d.pending_events():
                    self.answered(self.d.next_event())
            except Exception:
                return  # the display is gone

    def answered(self, e):
        if e.type != X.ClientMessage or e.client_type != self.protocols:
            return
        fmt, data = e.data
        if fmt != 32 or data[0] != self.ping:
            return
        i = data[1] - self.first
        with self.lock:
            if 0 <= i < len(self.sent) and self.sent[i][1] is None:
                self.sent[i][1] = time.time()

    def stop(self):
        self.running = False
        self.join(2)

    def waits(self, since, until=None):
        """(sent, wait) of the pings sent in the span; an unanswered one waits until now."""
        now = time.time()
        with self.lock:
            return [(s, (a if a is not None else now) - s) for s, a in self.sent
                    if s >= since and (until is None or s <= until)]

    def idle_since(self, since):
        """The start of the first stretch of QUIET_FOR seconds after `since` whose pings were all answered
        within QUIET_PING, or None while there is none yet."""
        w = [(s, wait) for s, wait in self.waits(since) if s + QUIET_PING <= time.time() or wait > QUIET_PING]
        start = None
        for s, wait in w:
            if wait > QUIET_PING:
                start = None
                continue
            if start is None:
                start = s
            if s - start >= QUIET_FOR:
                return start
        return None


def main_window(pid, title, timeout=60):
    """The program's main window, by the window manager's list of its clients and the window's title
    (the program's notes at its start are clients of it too)."""
    d = display.Display()
    root = d.screen().root
    clients, wm_pid = d.intern_atom("_NET_CLIENT_LIST"), d.intern_atom("_NET_WM_PID")
    name, utf8 = d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING")
    deadline = time.time() + timeout
    try:
        while time.time() < deadline:
            listed = root.get_full_property(clients, X.AnyPropertyType)
            for wid in (listed.value if listed else []):
                w = d.create_resource_object("window", wid)
                p = w.get_full_property(wm_pid, X.AnyPropertyType)
                shown = w.get_full_property(name, utf8)
                text = shown.value.decode("utf-8", "replace") if shown and isinstance(shown.value, bytes) else ""
                if p and p.value and p.value[0] == pid and title in text:
                    return wid
            time.sleep(0.3)
    finally:
        d.close()
    raise Fail("the program's window is not on the screen")


# ------------------------------------------------------------------------------------------------
# the program, through the accessibility tree and real input

def app_node(pid):
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        a = desk.getChildAtIndex(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            continue
    return None


def windows(pid):
    app = app_node(pid)
    return [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []


def find_all(pid, role=None, name=None, root=None):
    """Showing controls of the role and name, not walking into tables (thousands of cells)."""
    found, stack = [], [root] if root is not None else windows(pid)
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        try:
            r = acc.getRoleName()
            if r not in ("frame", "dialog", "window", "alert") and not acc.getState().contains(pyatspi.STATE_SHOWING):
                continue
        except Exception:
            continue
        if (role is None or r in role) and (name is None or (acc.name or "") == name):
            found.append(acc)
        if r in ("table", "tree table"):
            continue
        try:
            stack.extend(reversed([acc.getChildAtIndex(i) for i in range(min(acc.childCount, 2000))]))
        except Exception:
            pass
    return found


def find(pid, role, name, timeout=30):
    deadline = time.time() + timeout
    while True:
        hits = find_all(pid, role, name)
        if hits:
            return hits[0]
        if time.time() > deadline:
            raise Fail(f"no {role} named {name!r} on screen")
        time.sleep(0.3)


def click(acc, button=1):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = e.x + e.width // 2, e.y + e.height // 2
    # A synchronous move onto the place where the pointer already is waits for a motion that never comes.
    subprocess.run(["xdotool", "mousemove", str(x + 7), str(y + 3)], check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)], check=True)
    time.sleep(0.4)


def keys(*names, delay_ms=150):
    subprocess.run(["xdotool", "key", "--delay", str(delay_ms)] + list(names), check=True)
    time.sleep(delay_ms / 1000)


def list_table(pid):
    tables = []
    for t in find_all(pid, ("table",)):
        try:
            tables.append((t.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width, t))
        except Exception:
            pass
    if not tables:
        raise Fail("no list on screen")
    return max(tables, key=lambda x: x[0])[1]


def wait_rows(pid, timeout=120):
    """The list's row count once it is filled and stays put."""
    deadline, prev = time.time() + timeout, -1
    while time.time() < deadline:
        try:
            n = list_table(pid).queryTable().nRows
        except Fail:
            n = -1
        if n > 0 and n == prev:
            return n
        prev = n
        time.sleep(1.0)
    raise Fail("the list did not fill")


def choose_source(pid, name):
    box = find(pid, ("combo box",), "Select Source")
    click(box)
    time.sleep(0.5)
    items = [a for a in find_all(pid, ("list item", "menu item"), name, root=box)]
    if not items:
        stack, items = [box], []
        while stack:
            a = stack.pop()
            try:
                if a.getRoleName() in ("list item", "menu item") and a.name == name:
                    items.append(a)
                stack.extend(a.getChildAtIndex(i) for i in range(min(a.childCount, 200)))
            except Exception:
                pass
    if not items:
        keys("Escape")
        raise Fail(f"the source popup offers no {name!r}")
    click(items[0])


def alert(pid, text, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for w in windows(pid):
            try:
                if w.getRoleName() in ("alert", "dialog") and any(text in (a.name or "") for a in find_all(pid, None, None, w)):
                    return w
            except Exception:
                pass
        time.sleep(0.3)
    return None


def start_page(pid, timeout=90):
    """The Relatives list's page tab, once the notes the program shows at its start are closed."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for w in windows(pid):
            try:
                if w.getRoleName() == "alert":
                    buttons = find_all(pid, ("push button", "button"), None, w)
                    if buttons:
                        click(buttons[0])
                        time.sleep(0.5)
            except Exception:
                pass
        tabs = [a for a in find_all(pid, ("push button", "page tab", "label"), "Relative List")]
        if tabs and not any(w.getRoleName() == "alert" for w in windows(pid)):
            return tabs[0]
        time.sleep(0.5)
    raise Fail("no page tab 'Relative List' on screen")


def focused_row_name(pid):
    """The name in the row the list's keyboard is on, found among the rows on screen."""
    t = list_table(pid)
    ti = t.queryTable()
    e = t.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    seen = set()
    for y in range(e.y + 2, e.y + e.height, 6):
        cell = t.queryComponent().getAccessibleAtPoint(e.x + 30, y, pyatspi.DESKTOP_COORDS)
        if cell is None:
            continue
        try:
            i = cell.getIndexInParent()
            if i in seen:
                continue
            seen.add(i)
            row = ti.getRowAtIndex(i)
            for c in range(ti.nColumns):
                if ti.getAccessibleAt(row, c).getState().contains(pyatspi.STATE_FOCUSED):
                    return ti.getAccessibleAt(row, 0).name or ""
        except Exception:
            continue
    return None


# ------------------------------------------------------------------------------------------------
# one run

def read_said(file):
    out = []
    try:
        with open(file, encoding="utf-8", errors="replace") as f:
            for line in f:
                stamp, _, text = line.rstrip("\n").partition("\t")
                kind, tab, rest = text.partition("\t")
                if tab and kind in ("said", "key"):
                    if kind == "key":
                        continue
                    text = rest
                try:
                    out.append((float(stamp), text))
                except ValueError:
                    pass
    except OSError:
        pass
    return out


def read_marks(file, caption):
    marks = {}
    try:
        with open(file) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 3 and parts[2] == caption:
                    marks[parts[1]] = float(parts[0])
    except OSError:
        pass
    return marks


def said_in(said, pattern, since, until=None):
    rx = re.compile(pattern, re.I)
    return next((t for t, text in said if t >= since and (until is None or t <= until) and rx.search(text)), None)


def start_orca(said_file, tool=None):
    if tool:
        # A tool of its own writes down what the reader says, from its start on.
        orca = subprocess.Popen([tool, said_file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while time.time() < deadline and orca.poll() is None:
            if said_in(read_said(said_file), r"Screen reader on", 0) is not None:
                time.sleep(1.0)
                return orca
            time.sleep(0.2)
        stop(orca)
        raise Fail(f"the screen reader of {tool} did not start")
    env = dict(os.environ, KINLOOM_BENCH_SAID=said_file)
    orca = subprocess.Popen(["/usr/bin/python3", "-u", os.path.join(HERE, "orca-listens")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    deadline = time.time() + 60
    while time.time() < deadline:
        line = orca.stdout.readline()
        if "listening" in line:
            return orca
        if not line and orca.poll() is not None:
            break
    stop(orca)
    raise Fail("the screen reader did not start")


def stop(proc, grace=10):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def cpu_seconds(pid):
    """The user and system seconds a process has run so far, with its threads; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def reader_pid(orca):
    """The reader itself: orca-listens runs it as a child of its own."""
    try:
        with open(f"/proc/{orca.pid}/task/{orca.pid}/children") as f:
            return int(f.read().split()[0])
    except (OSError, IndexError, ValueError):
        return None


def one_run(binary, heavy, n_keys, keep, tool=None):
    work = tempfile.mkdtemp(prefix="kl-reader-pace-")
    folder = os.path.join(work, "Documents", "Kinloom")
    os.makedirs(folder)
    os.makedirs(os.path.join(work, ".run"), mode=0o700)
    db = os.path.join(folder, "Heavy.sqlite")
    shutil.copyfile(heavy, db)
    with open(os.path.join(folder, "KLNOptions.txt"), "w") as f:
        f.write(f"Heavy.sqlite\n{db}\nFalse\n")
    said_file, marks_file = os.path.join(work, "said.txt"), os.path.join(work, "marks.txt")
    before = int(sql(db, "SELECT count(*) FROM Relatives;")[0])
    r = {"work": work}
    orca = prog = pings = None
    try:
        orca = start_orca(said_file, tool)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=f"{work}/.config", XDG_DATA_HOME=f"{work}/.local/share",
                   XDG_RUNTIME_DIR=f"{work}/.run", QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", KINLOOM_BENCH_MARKS=marks_file)
        out = open(os.path.join(work, "app.out"), "ab")
        prog = subprocess.Popen([binary], cwd=work, env=env, stdout=out, stderr=out)
        page = start_page(prog.pid)
        pings = Pings(main_window(prog.pid, os.path.basename(db)))
        pings.start()
        click(page)
        time.sleep(1.0)
        choose_source(prog.pid, SOURCE)
        r["rows"] = wait_rows(prog.pid)
        t = list_table(prog.pid)
        click(t.queryTable().getAccessibleAt(0, 0))
        time.sleep(2.0)  # the reader reads the row the click chose

        r["selecting"] = time.time()
        keys(*(["shift+Next"] * n_keys))
        time.sleep(1.0)
        r["menu"] = time.time()
        keys("Menu", delay_ms=800)
        keys(*(["Down"] * MENU_DOWNS), delay_ms=300)
        r["submenu"] = time.time()
        keys("Right", delay_ms=600)
        r["chosen"] = time.time()
        keys("Return", delay_ms=300)
        box = alert(prog.pid, "Backup first", timeout=300)
        if box is None:
            raise Fail("the question did not show in 300 s")
        r["asked"] = time.time()
        # As a user of the reader does: the answer once the question has been read, or after 20 s.
        deadline = time.time() + 20
        while time.time() < deadline and said_in(read_said(said_file), r"Backup first", r["chosen"]) is None:
            time.sleep(0.2)
        yes = [b for b in find_all(prog.pid, ("push button", "button"), "Yes", box)]
        if not yes:
            raise Fail("the question offers no Yes")
        r["answered"] = time.time()
        click(yes[0])

        deadline = time.time() + 900
        while time.time() < deadline and "end" not in read_marks(marks_file, "Delete Selected Relatives"):
            time.sleep(0.2)
        marks = read_marks(marks_file, "Delete Selected Relatives")
        if "end" not in marks:
            raise Fail("the command did not end in 900 s")
        r["begin"], r["end"] = marks.get("begin", r["answered"]), marks["end"]
        end = r["end"]
        # Who works after the end: the program answering the reader, or the reader on its own.
        reader = reader_pid(orca)
        cpu_at_end = (cpu_seconds(prog.pid), cpu_seconds(reader) if reader else None, time.time())

        deadline = end + SETTLE_LIMIT
        idle = None
        while time.time() < deadline and idle is None:
            time.sleep(0.5)
            idle = pings.idle_since(end)
        r["busy"] = (idle - end) if idle is not None else None
        r["ping_after"] = max((w for _, w in pings.waits(end, idle)), default=0.0)
        # The reader may still be working through what it was told: its words about the list it
        # is back on come late, or never. The wait ends a few seconds after it named the table,
        # or once it has been quiet a while; only then is the program asked anything, so the
        # questions of this benchmark do not stand in the reader's way.
        deadline, heard = end + SETTLE_LIMIT, time.time()
        while time.time() < deadline:
            said = read_said(said_file)
            if said and said[-1][0] > heard:
                heard = said[-1][0]
            named = said_in(said, r"table with \d+ rows", end)
            if (named is not None and time.time() - heard > 3) or time.time() - heard > READER_QUIET:
                break
            time.sleep(0.5)
        cpu_now = (cpu_seconds(prog.pid), cpu_seconds(reader) if reader else None, time.time())
        r["rows_after"] = list_table(prog.pid).queryTable().nRows if idle is not None else None
        r["focused"] = focused_row_name(prog.pid) if idle is not None else None
        r["cpu"] = tuple(None if a is None or b is None else b - a for a, b in zip(cpu_at_end, cpu_now))
    except Fail as e:
        r["failed"] = str(e)
    finally:
        if pings:
            pings.stop()
        stop(prog)
        stop(orca)
    said = read_said(said_file)
    r["said"] = said
    r["deleted"] = before - int(sql(db, "SELECT count(*) FROM Relatives;")[0])
    if "selecting" in r:
        r["said_selecting"] = sum(1 for t, _ in said if r["selecting"] <= t < r["menu"])
    if "chosen" in r:
        # The question's title and text hold the items' words too: the items count as said when
        # said alone, before the reader speaks of the question's window.
        asked = said_in(said, r"\balert\b", r["chosen"]) or r.get("asked") or time.time()
        r["menu_said"] = (said_in(said, r"^Delete Relatives\.?( menu\.?)?$", r["menu"], asked) is not None and
                          said_in(said, r"^Delete Selected Relatives\.?$", r["submenu"], asked) is not None)
        r["question_said"] = said_in(said, r"Backup first", r["chosen"], r.get("end")) is not None
    if "end" in r:
        name = r.get("focused")
        hit = said_in(said, re.escape(name), r["end"]) if name else None
        r["row_delay"] = (hit - r["end"]) if hit is not None else None
        after = [text for t, text in said if t >= r["end"]]
        r["said_after"] = len(after)
        r["last_words"] = (said[-1][1] if said else "")[:90]
    if not keep:
        shutil.rmtree(work, ignore_errors=True)
    return r


def figure(v, fmt="%.2f s"):
    return "-" if v is None else fmt % v


def cpu_line(cpu):
    if not cpu:
        return ""
    program, reader, span = cpu
    return f"in the {span:.0f} s after the end the program ran {figure(program)}, the reader {figure(reader)}; "


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("--"):
        sys.exit("usage: reader-pace.py PROGRAM [--runs=N] [--keys=N] [--keep] [--reader-log=TOOL]")
    binary, runs, n_keys, keep, tool = args[0], 6, 84, False, None
    for a in args[1:]:
        if a.startswith("--runs="):
            runs = int(a[7:])
        elif a.startswith("--keys="):
            n_keys = int(a[7:])
        elif a == "--keep":
            keep = True
        elif a.startswith("--reader-log="):
            tool = os.path.abspath(a[len("--reader-log="):])
        else:
            sys.exit(f"reader-pace: unknown argument {a}")
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("reader-pace: needs $DISPLAY and a D-Bus session with the accessibility bus "
                 "(run it through bench/run-paint-gaps --openbox --orca --bench=reader-pace)")
    heavy = heavy_database()
    print(f"database {os.path.basename(heavy)}; source {SOURCE}; Shift+Page Down {n_keys} times; {runs} runs", flush=True)
    held = 0
    for i in range(1, runs + 1):
        r = one_run(binary, heavy, n_keys, keep, tool)
        ok = (not r.get("failed") and r.get("menu_said") and r.get("question_said") and
              r.get("row_delay") is not None and r["row_delay"] <= AIM_SECONDS)
        held += bool(ok)
        line = (f"run {i}: {r.get('rows', '-')} rows, {r.get('deleted', '-')} deleted, {r.get('rows_after', '-')} listed after; "
                f"said while selecting {r.get('said_selecting', '-')}; "
                f"menu said {'yes' if r.get('menu_said') else 'NO'}, question said {'yes' if r.get('question_said') else 'NO'}; "
                f"command {figure(r['end'] - r['begin'] if 'end' in r else None)}; "
                f"focused row said {figure(r.get('row_delay'))} after the end ({r.get('focused')!r}); "
                f"busy after the end {figure(r.get('busy')) if 'end' in r else '-'}"
                f"{'' if r.get('busy') is not None or 'end' not in r else ' (over %.0f s)' % SETTLE_LIMIT}, "
                f"longest ping wait after it {figure(r.get('ping_after'))}; "
                f"{cpu_line(r.get('cpu'))}"
                f"{r.get('said_after', 0)} things said after the end, the last {r.get('last_words', '')!r}")
        if r.get("failed"):
            line += f"; FAILED: {r['failed']}"
        if keep:
            line += f"; kept in {r['work']}"
        print(line, flush=True)
    print(f"target: menu and question spoken, the focused row within {AIM_SECONDS:.0f} s of the end: "
          f"{'met' if held == runs else 'MISSED'} (held in {held} of {runs} runs)", flush=True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
