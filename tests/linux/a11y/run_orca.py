#!/usr/bin/python3
# Runs Debian's screen reader Orca with its debug log written line by line, so that a test reading
# the log sees each phrase when Orca says it: Orca opens the file with Python's block buffering,
# and a phrase can wait there for kilobytes of later output. Arguments are Orca's own.
import builtins
import sys

ORCA = "/usr/bin/orca"
log = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open


def open_log_by_lines(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)


builtins.open = open_log_by_lines
sys.argv[0] = ORCA
with plain_open(ORCA) as source:
    code = compile(source.read(), ORCA, "exec")
exec(code, {"__name__": "__main__", "__file__": ORCA})
