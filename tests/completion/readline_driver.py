"""Types each line of a table into an interactive bash on a terminal, presses
Tab once, and compares the line as readline left it with the table.

The other completion test sets COMP_WORDS itself and reads COMPREPLY, which
cannot show what readline does with a reply: it replaces only the part of
the word after the last "=" or ":", so a reply that repeats "key=" doubles
it on the real command line. Here bash and readline do all of it.

usage: readline_driver.py VX_CLI COMPLETION_FILE CASES
Each case is "typed|line": the line once Tab was pressed after `typed`
(trailing blanks aside). Run in the folder and environment of the lab.
"""
import os
import pty
import select
import sys

cli, script, cases = sys.argv[1:4]
TIMEOUT = 120  # seconds without any output before giving up


def expect(fd, marker, seen=b""):
    """Reads until `marker` is in the output; returns what came before it."""
    while marker not in seen:
        ready, _, _ = select.select([fd], [], [], TIMEOUT)
        if not ready:
            raise SystemExit("no answer from bash; it printed: %r" % seen[-400:])
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            chunk = b""
        if not chunk:
            raise SystemExit("bash ended; it printed: %r" % seen[-400:])
        seen += chunk
    return seen[: seen.index(marker)]


pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "dumb"
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])

setup = (
    "stty cols 4000 -echo; bind 'set enable-bracketed-paste off'; bind 'set bell-style none'; "
    "source /usr/share/bash-completion/bash_completion; source '%s'; "
    "vx_cli() { '%s' \"$@\"; }; complete -F _vx_cli vx_cli; PS1=; echo SET""UP\n" % (script, cli)
)
os.write(fd, setup.encode())
expect(fd, b"SETUP\r\n")

status = 0
with open(cases) as table:
    for raw in table:
        raw = raw.rstrip("\n")
        if not raw or raw.startswith("#"):
            continue
        typed, want = raw.split("|", 1)
        # Tab, then to the start of the line to make it an echo of itself.
        os.write(fd, typed.encode() + b"\t\x01echo \"[\"\x05\"]\"\n")
        out = expect(fd, b"]\r\n")
        got = out[out.rindex(b"[") + 1 :].decode(errors="replace").rstrip()
        if got != want.rstrip():
            print('"%s": the line became "%s", expected "%s"' % (typed, got, want))
            status = 1
os.write(fd, b"exit\n")
os.waitpid(pid, 0)
sys.exit(status)
