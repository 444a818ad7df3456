"""What the drivers that work the real program from outside share (bench/start-join.py,
bench/give-way.py): the heavy database as a returning user has it, a start of the program in a
home folder of its own, its windows on the X display and in the accessibility registry, real
clicks and keys, and a watch of the screen. Not a benchmark of its own."""
import glob
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time

import pyatspi
from Xlib import X, display, protocol

KEY = "KLN#2020r"          # the program's built-in key, which the heavy database is made with
DB_NAME = "Heavy.sqlite"


class Fail(Exception):
    pass


def build_folder(binary):
    """The build the program comes from (BUILD/src/kinloom)."""
    return os.path.dirname(os.path.dirname(os.path.abspath(binary)))


def heavy_database(binary):
    """The newest full heavy benchmark database, made first by the build's generator when there is none."""
    folder = os.environ.get("KINLOOM_BENCH_DATA") or os.path.join(tempfile.gettempdir(), "kinloom-bench")
    # A file being made has a ".partial" name of its own until it is complete.
    found = lambda: [f for f in glob.glob(os.path.join(folder, "HeavyDatabase-*.sqlite")) if f.endswith("-full.sqlite")]
    if not found():
        subprocess.run([os.path.join(build_folder(binary), "bench", "bench_heavy_database")], check=True,
                       stdout=subprocess.DEVNULL)
    if not found():
        raise Fail(f"no full heavy database in {folder}")
    return max(found(), key=os.path.getmtime)


def slow_reads_env(binary, micros=2000):
    """The program's environment for a disk that stalls: each read of the database file waits first."""
    library = os.path.join(build_folder(binary), "bench", "libkinloom_slow_reads.so")
    if not os.path.exists(library):
        raise Fail(f"{library} is missing (the kinloom_slow_reads target makes it)")
    kept = os.environ.get("LD_PRELOAD")
    return {"LD_PRELOAD": library + (":" + kept if kept else ""), "KINLOOM_SLOW_READS": "/" + DB_NAME,
            "KINLOOM_SLOW_READ_MICROS": str(micros)}


# ------------------------------------------------------------------------------------------------
# the X display

class Screen:
    """One connection to the display, for the program's windows and the window manager's part."""

    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.atoms = {n: self.d.intern_atom(n) for n in
                      ("_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "WM_PROTOCOLS",
                       "WM_DELETE_WINDOW")}

    def close(self):
        self.d.close()

    def windows_of(self, pid):
        """(window id, title, viewable) of the program's managed windows."""
        a = self.atoms
        out = []
        try:
            listed = self.root.get_full_property(a["_NET_CLIENT_LIST"], X.AnyPropertyType)
        except Exception:
            return out
        for wid in (listed.value if listed else []):
            w = self.d.create_resource_object("window", wid)
            try:
                p = w.get_full_property(a["_NET_WM_PID"], X.AnyPropertyType)
                if not p or not p.value or p.value[0] != pid:
                    continue
                shown = w.get_full_property(a["_NET_WM_NAME"], a["UTF8_STRING"])
                title = shown.value.decode("utf-8", "replace") if shown and isinstance(shown.value, bytes) else ""
                out.append((wid, title, w.get_attributes().map_state == X.IsViewable))
            except Exception:
                continue  # gone meanwhile
        return out

    def main_window(self, pid):
        """The main window's id while it is on the screen (its title names the database), else None."""
        for wid, title, viewable in self.windows_of(pid):
            if viewable and f"({DB_NAME})" in title:
                return wid
        return None

    def ask_close(self, wid):
        """What a window manager sends for its close button: WM_DELETE_WINDOW."""
        a = self.atoms
        w = self.d.create_resource_object("window", wid)
        ev = protocol.event.ClientMessage(window=w, client_type=a["WM_PROTOCOLS"],
                                          data=(32, [a["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]))
        w.send_event(ev, event_mask=0)
        self.d.sync()


class ScreenWatch(threading.Thread):
    """Grabs a part of the screen every 30 ms on a connection of its own and notes the first time it
    shows what a reference grab of it showed (most rows alike: a caret or a focus frame may differ)."""

    def __init__(self, box, reference, since):
        super().__init__(daemon=True)
        self.box, self.reference, self.since = box, reference, since
        self.matched = None
        self.running = True

    def run(self):
        d = display.Display()
        root = d.screen().root
        try:
            while self.running and self.matched is None:
                now = time.time()
                if alike(grab(root, self.box), self.reference):
                    self.matched = now
                    return
                time.sleep(0.03)
        finally:
            d.close()

    def stop(self):
        self.running = False
        self.join(2)


def grab(root, box):
    x, y, w, h = box
    raw = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    row = len(raw) // h
    return [raw[i * row:(i + 1) * row] for i in range(h)]


def alike(rows, reference, share=0.98):
    same = sum(1 for a, b in zip(rows, reference) if a == b)
    return same >= share * len(reference)


# ------------------------------------------------------------------------------------------------
# the accessibility registry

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


def accessible_main_window(pid):
    """The program's main window as the registry's desktop lists it under the program's application."""
    app = app_node(pid)
    if app is None:
        return None
    try:
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.getRoleName() == "frame" and f"({DB_NAME})" in (w.name or ""):
                return w
    except Exception:
        pass
    return None


def find(root, role, name):
    """The first control of the role and name under root, not walking into tables."""
    stack = [root]
    while stack:
        a = stack.pop()
        try:
            if a.getRoleName() == role and (a.name or "") == name:
                return a
            if a.getRoleName() in ("table", "tree table"):
                continue
            stack.extend(reversed([a.getChildAtIndex(i) for i in range(min(a.childCount, 500))]))
        except Exception:
            continue
    return None


def wait_for(what, timeout, step=0.2, why="it did not come"):
    deadline = time.time() + timeout
    while time.time() < deadline:
        got = what()
        if got:
            return got
        time.sleep(step)
    raise Fail(why)


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def centre(acc):
    x, y, w, h = extents(acc)
    return x + w // 2, y + h // 2


def point_at(x, y):
    # A synchronous move onto the place where the pointer already is waits for a motion that never comes.
    subprocess.run(["xdotool", "mousemove", str(x + 7), str(y + 3)], check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)


def click_here():
    subprocess.run(["xdotool", "click", "1"], check=True)


def click(acc):
    point_at(*centre(acc))
    click_here()
    time.sleep(0.4)


def selected(acc):
    """Whether the control is marked selected; False while the program leaves the question unanswered."""
    try:
        return acc.getState().contains(pyatspi.STATE_SELECTED)
    except Exception:
        return False


class Pings(threading.Thread):
    """Pings one window every 100 ms as a window manager does (_NET_WM_PING), on an X connection of
    its own, and notes each answer."""

    def __init__(self, window_id):
        super().__init__(daemon=True)
        self.d = display.Display()
        # A ping to the window after it is gone is refused: the program ended, nothing to tell.
        self.d.set_error_handler(lambda *_: None)
        self.root = self.d.screen().root
        self.window = self.d.create_resource_object("window", window_id)
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.ping = self.d.intern_atom("_NET_WM_PING")
        # The answers reach a client that watches the root window's children.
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
                    pass  # the window is gone
                next_ping = now + 0.1
            try:
                select.select([self.d.fileno()], [], [], max(0.0, next_ping - time.time()))
                while self.d.pending_events():
                    e = self.d.next_event()
                    if e.type == X.ClientMessage and e.client_type == self.protocols:
                        fmt, data = e.data
                        i = data[1] - self.first
                        with self.lock:
                            if fmt == 32 and data[0] == self.ping and 0 <= i < len(self.sent) and self.sent[i][1] is None:
                                self.sent[i][1] = time.time()
            except Exception:
                return  # the display is gone

    def stop(self):
        self.running = False
        self.join(2)
        try:
            self.d.close()
        except Exception:
            pass

    def longest(self, since, until):
        """The longest wait of a ping sent in the span; one still unanswered waits until `until`."""
        with self.lock:
            return max(((a if a is not None else until) - s for s, a in self.sent if since <= s <= until), default=0.0)


# ------------------------------------------------------------------------------------------------
# a start of the program

class Program:
    """The program on a fresh copy of a database, in a home folder of its own."""

    def __init__(self, binary, database, env=None):
        self.binary = binary
        self.home = tempfile.mkdtemp(prefix="kl-bench-")
        folder = os.path.join(self.home, "Documents", "Kinloom")
        os.makedirs(folder)
        os.makedirs(os.path.join(self.home, ".run"), mode=0o700)
        self.db = os.path.join(folder, DB_NAME)
        shutil.copyfile(database, self.db)
        with open(os.path.join(folder, "KLNOptions.txt"), "w") as f:
            f.write(f"{DB_NAME}\n{self.db}\nFalse\n")
        self.marks = os.path.join(self.home, "marks.txt")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/.config",
                        XDG_DATA_HOME=f"{self.home}/.local/share", XDG_RUNTIME_DIR=f"{self.home}/.run",
                        QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                        KINLOOM_BENCH_MARKS=self.marks)
        self.env.update(env or {})
        self.proc = None
        self.started = None

    def start(self):
        out = open(os.path.join(self.home, "app.out"), "ab")
        self.started = time.time()
        self.proc = subprocess.Popen([self.binary], cwd=self.home, env=self.env, stdout=out, stderr=out)
        out.close()
        return self

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def kill(self):
        if self.running():
            self.proc.kill()
        if self.proc is not None:
            self.proc.wait()

    def output(self):
        try:
            with open(os.path.join(self.home, "app.out"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def marks_after(self, since):
        """(time, begin/end, caption) of the program's commands from the time on."""
        out = []
        try:
            with open(self.marks) as f:
                for line in f:
                    parts = line.rstrip("\n").split("\t")
                    if len(parts) == 3 and float(parts[0]) >= since:
                        out.append((float(parts[0]), parts[1], parts[2]))
        except (OSError, ValueError):
            pass
        return out

    def files_state(self):
        """What the database's files look like on disk: a write of the program changes it."""
        state = []
        for f in (self.db, self.db + "-journal", self.db + "-wal"):
            try:
                s = os.stat(f)
                state.append((f, s.st_size, s.st_mtime_ns))
            except OSError:
                state.append((f, None, None))
        return state

    def remove(self):
        self.kill()
        shutil.rmtree(self.home, ignore_errors=True)


def dismiss_notes(p, timeout=60):
    """Closes the notes the program shows at a start (its "Okay"), as a user does."""
    deadline = time.time() + timeout
    # The window shows before the start's reads end, and its note comes after them: the start
    # is over once the window has stood a while with no note up.
    quiet_since = None
    while time.time() < deadline:
        app = app_node(p.pid)
        alerts = []
        try:
            alerts = [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []
            alerts = [w for w in alerts if w is not None and w.getRoleName() == "alert"]
        except Exception:
            pass
        if not alerts and accessible_main_window(p.pid) is not None:
            quiet_since = quiet_since or time.time()
            if time.time() - quiet_since >= 3.0:
                return
        else:
            quiet_since = None
        for w in alerts:
            ok = find(w, "push button", "Okay")
            if ok is not None:
                click(ok)
        time.sleep(0.5)
    raise Fail("the notes at the start did not close")


def returning_users_database(binary, heavy, work):
    """The heavy database after a first session of this version: started once, its start's note read
    and closed, and the program closed as a user closes it (with what it keeps at its exit)."""
    screen = Screen()
    p = Program(binary, heavy).start()
    try:
        wait_for(lambda: accessible_main_window(p.pid), 120, why="the first start showed no window")
        dismiss_notes(p)
        wid = wait_for(lambda: screen.main_window(p.pid), 60, why="the first start's main window is not on the screen")
        time.sleep(1.0)
        screen.ask_close(wid)
        p.proc.wait(600)
        if p.proc.returncode != 0:
            raise Fail(f"the first session ended with exit {p.proc.returncode}")
        kept = os.path.join(work, "Returning-" + DB_NAME)
        shutil.copyfile(p.db, kept)
        return kept
    finally:
        p.remove()
        screen.close()
