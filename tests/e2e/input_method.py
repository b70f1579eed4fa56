"""A desktop input method of the run's own for the end-to-end scripts: a private session bus, and
HOME and XDG folders in a folder of the run's own (never the machine's), with ibus and its Hangul
engine or fcitx5 and its Hangul input method on that bus and the test's display. Inside the block
the process environment is the one a Korean player's desktop gives its programs, so the client
started there takes its keys through the input method.

    with input_method("ibus"):
        ... start the client, press HANGUL_KEY, type dubeolsik keys with type_keys ...

Both start in their default settings, which begin in Latin mode: the Hangul key switches the mode.
"""
import contextlib
import glob
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from e2e_client import die_with_parent

# The key that switches between Latin and Hangul mode in both input methods' default settings.
HANGUL_KEY = "Hangul"

# What each input method's own settings ask of a program (what the desktop's input method
# configuration exports for it).
_CLIENT_ENV = {
    "ibus": {"GTK_IM_MODULE": "ibus", "QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus", "SDL_IM_MODULE": "ibus"},
    "fcitx5": {"GTK_IM_MODULE": "fcitx", "QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx",
               "SDL_IM_MODULE": "fcitx"},
}

# The fcitx5 profile: US keyboard and Hangul, Hangul the input method the trigger key turns on.
_FCITX5_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=hangul

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=hangul
Layout=

[GroupOrder]
0=Default
"""

# fcitx5's add-ons the run leaves out: other display servers, the tray and notifications, its own
# windows (the client draws the composition itself), and its XIM and other programs' protocols, so
# that the client reaches it the one way, over the session bus.
_FCITX5_DISABLED = ("wayland,waylandim,kimpanel,notificationitem,notifications,classicui,clipboard,emoji,"
                    "quickphrase,spell,unicode,xim,ibusfrontend,fcitx4frontend")

def _wait(what, predicate, seconds, log_path=None):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.2)
    tail = ""
    if log_path and os.path.exists(log_path):
        with open(log_path, errors="replace") as f:
            tail = "\n--- log ---\n" + "".join(f.readlines()[-20:])
    raise SystemExit(f"FAIL: {what} not within {seconds} s{tail}")


class _Processes:
    """The daemons of one run, each in a process group of its own, ended in reverse order."""

    def __init__(self):
        self._processes = []

    def start(self, args, env, log_path=None, stdout=None):
        if not shutil.which(args[0]):
            raise SystemExit(f"FAIL: {args[0]} is not installed (scripts/deps installs it)")
        out = open(log_path, "w") if log_path else subprocess.DEVNULL
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=stdout or out,
                                   stderr=out if log_path else subprocess.DEVNULL, preexec_fn=die_with_parent)
        self._processes.append(process)
        return process

    def end(self):
        for process in reversed(self._processes):
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def _session_bus(processes, env, runtime):
    """Starts a session bus for the run; returns its address."""
    bus = processes.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           f"--address=unix:path={os.path.join(runtime, 'bus')}", "--print-address=1"], env,
                          stdout=subprocess.PIPE)
    ready, _, _ = select.select([bus.stdout], [], [], 20)
    address = bus.stdout.readline().decode().strip() if ready else ""
    if not address:
        raise SystemExit("FAIL: the session bus did not start")
    return address


def _run(args, env):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=20)


def _start_ibus(processes, env, root):
    """ibus-daemon with its configuration service and no panel; the Hangul engine as the engine of
    every input context (what choosing it in the desktop's settings does)."""
    log = os.path.join(root, "ibus.log")
    daemon = processes.start(["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--verbose"], env,
                             log_path=log)
    address_files = os.path.join(env["XDG_CONFIG_HOME"], "ibus", "bus", "*")
    _wait("ibus-daemon's bus address", lambda: daemon.poll() is not None or glob.glob(address_files), 30, log)
    if daemon.poll() is not None:
        raise SystemExit(f"FAIL: ibus-daemon ended ({daemon.returncode}); see {log}")

    def engine_set():
        _run(["ibus", "engine", "hangul"], env)
        return _run(["ibus", "engine"], env).stdout.strip() == "hangul"

    _wait("ibus's Hangul engine chosen", engine_set, 30, log)
    return daemon


def _bus_has(env, name):
    reply = _run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                  "org.freedesktop.DBus.NameHasOwner", f"string:{name}"], env)
    return "boolean true" in reply.stdout


def _start_fcitx5(processes, env, root):
    """fcitx5 with the Hangul input method in its profile, serving input contexts on the bus."""
    config = os.path.join(env["XDG_CONFIG_HOME"], "fcitx5")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "profile"), "w") as f:
        f.write(_FCITX5_PROFILE)
    # The display's keyboard map stays as the X server has it: the runs after this one share it.
    os.makedirs(os.path.join(config, "conf"), exist_ok=True)
    with open(os.path.join(config, "conf", "xcb.conf"), "w") as f:
        f.write("Allow Overriding System XKB Settings=False\n")
    log = os.path.join(root, "fcitx5.log")
    daemon = processes.start(["fcitx5", "--disable", _FCITX5_DISABLED], env, log_path=log)
    _wait("fcitx5 on the session bus",
          lambda: daemon.poll() is not None or _bus_has(env, "org.freedesktop.portal.Fcitx"), 30, log)
    if daemon.poll() is not None:
        raise SystemExit(f"FAIL: fcitx5 ended ({daemon.returncode}); see {log}")

    def hangul_loaded():
        with open(log, errors="replace") as f:
            return "Loaded addon hangul" in f.read()

    _wait("fcitx5's Hangul input method loaded", hangul_loaded, 30, log)
    return daemon


_STARTERS = {"ibus": _start_ibus, "fcitx5": _start_fcitx5}
KINDS = tuple(_STARTERS)
# The daemon of the input method running (inside an input_method block), and how to start another.
_daemon = None
_restart = None

# What the process environment must not pass on from the machine's session.
_MACHINE_SESSION = ("DBUS_SESSION_BUS_ADDRESS", "IBUS_ADDRESS", "GTK_IM_MODULE", "QT_IM_MODULE", "XMODIFIERS",
                    "SDL_IM_MODULE", "GSETTINGS_BACKEND")


@contextlib.contextmanager
def input_method(kind):
    """Runs the input method `kind` (ibus or fcitx5) for the block, the process environment set
    for the client started inside; everything it started ends leaving the block."""
    global _daemon, _restart
    root = tempfile.mkdtemp(prefix=f"e2e_{kind}_")
    folders = {name: os.path.join(root, name) for name in ("home", "config", "cache", "data", "runtime")}
    for path in folders.values():
        os.makedirs(path, mode=0o700)
    saved = dict(os.environ)
    env = {k: v for k, v in os.environ.items() if k not in _MACHINE_SESSION}
    env.update(HOME=folders["home"], XDG_CONFIG_HOME=folders["config"], XDG_CACHE_HOME=folders["cache"],
               XDG_DATA_HOME=folders["data"], XDG_RUNTIME_DIR=folders["runtime"])
    processes = _Processes()
    # A run ended from outside (ctest's time limit) still ends its daemons and removes its folders.
    ended = signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: ended by SIGTERM"))
    try:
        env["DBUS_SESSION_BUS_ADDRESS"] = _session_bus(processes, env, folders["runtime"])
        _daemon = _STARTERS[kind](processes, env, root)
        _restart = lambda: _STARTERS[kind](processes, env, root)
        env.update(_CLIENT_ENV[kind])
        os.environ.clear()
        os.environ.update(env)
        yield root
    finally:
        _daemon = _restart = None
        os.environ.clear()
        os.environ.update(saved)
        processes.end()
        shutil.rmtree(root, ignore_errors=True)
        signal.signal(signal.SIGTERM, ended)


@contextlib.contextmanager
def stalled():
    """The input method's daemon stopped (SIGSTOP, by its pid) for the block, as a busy desktop
    stalls it, and resumed (SIGCONT) leaving it."""
    os.kill(_daemon.pid, signal.SIGSTOP)
    try:
        yield
    finally:
        os.kill(_daemon.pid, signal.SIGCONT)


@contextlib.contextmanager
def restarted():
    """The input method's daemon ended (SIGTERM to its process group) for the block, and a new one
    started leaving it, as a desktop restarts its input method; its Hangul input method is loaded
    (and, for ibus, chosen) as at the start."""
    global _daemon
    os.killpg(_daemon.pid, signal.SIGTERM)
    _daemon.wait(10)
    # The address ibus-daemon wrote is that of the daemon ended: the new one writes its own.
    for path in glob.glob(os.path.join(os.environ["XDG_CONFIG_HOME"], "ibus", "bus", "*")):
        os.remove(path)
    try:
        yield
    finally:
        _daemon = _restart()


def type_keys(xdrive, keys, pace=0.3, hold=0.0, shown=None):
    """Types the keys one at a time at a person's pace: each character of `keys` is its key
    (letters, digits, space, punctuation), and an item in braces, {Tab}, a key by its name. With
    `hold` (seconds) each key stays down that long before its release, as people hold keys;
    without, it is pressed and released at once. After each key, `shown` (when given) waits until
    the program shows what it did, as a person sees it before the next key: on a busy machine the
    program's frames come slower than a person's keys."""
    i = 0
    while i < len(keys):
        if keys[i] == "{":
            end = keys.index("}", i)
            item, i = keys[i:end + 1], end + 1
        else:
            item, i = keys[i], i + 1
        if hold:
            xdrive("hold", round(hold * 1000), item)
        elif item.startswith("{"):
            xdrive("key", item[1:-1])
        else:
            xdrive("type", item)
        time.sleep(pace)
        if shown:
            shown()
