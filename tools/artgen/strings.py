"""The program's texts that its pictures carry, read from the resource script, so that a
word drawn in the art is the string the program holds and translates."""

import os
import re

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "pavonix.rc")


def _unescape(m):
    code = m.group(1)
    if code[0] == "u" and len(code) == 5:
        return chr(int(code[1:], 16))
    return "\n" if code == "n" else code


def _unescaped(s):
    """The script's escapes undone: \\n, \\uXXXX, and a backslash before any other character."""
    return re.sub(r"\\(u[0-9A-Fa-f]{4}|.)", _unescape, s)


def text(name, script=SCRIPT):
    """The text of the string statement named name."""
    pattern = re.compile(r'^string\s+%s\s+\d+\s+"((?:[^"\\]|\\.)*)"' % re.escape(name))
    with open(script, encoding="utf-8") as f:
        for line in f:
            m = pattern.match(line)
            if m:
                return _unescaped(m.group(1))
    raise KeyError("no string %s in %s" % (name, script))
