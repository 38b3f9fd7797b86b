#!/usr/bin/env python3
"""The words of the browser edition's page in other languages.

    page_words.py template PAGE.html OUT.pot   the page's words for translators
    page_words.py script PAGE.html PO_DIR      a <script> that gives the page the words of the
                                               browser's language (on standard output)

The page keeps every text it shows in one table, `var WORDS = {`, a word a line:
`  name: 'text',`, closed by `};`. Its script takes window.pavonixWords over the table when
that is set, so the script written here, put before the page's own, sets it from the first of
the browser's languages (navigator.languages) that a catalog translates: the whole tag
("pt-BR" for pt_BR), else its language alone ("de-AT" for de, "pt" for pt_BR). It also gives
the page's <html> that language. A {name} in a text stands for what the page puts there.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import po  # noqa: E402

CONTEXT = "web page"
ENTRY = re.compile(r"^\s*(\w+):\s*'((?:[^'\\]|\\.)*)',?\s*$")


def unescape(text):
    return re.sub(r"\\(u[0-9A-Fa-f]{4}|.)", lambda m: chr(int(m.group(1)[1:], 16))
                  if m.group(1)[0] == "u" and len(m.group(1)) == 5 else m.group(1), text)


def words(page):
    """[(name, text, line)] of the page's table; empty when the page has none."""
    found = []
    inside = False
    for n, line in enumerate(page.split("\n"), 1):
        if not inside:
            inside = re.match(r"^\s*var WORDS = \{\s*$", line) is not None
            continue
        if re.match(r"^\s*\};\s*$", line):
            break
        m = ENTRY.match(line)
        if m:
            found.append((m.group(1), unescape(m.group(2)), n))
    return found


def template(page_path, out_path, ref_name):
    with open(page_path, encoding="utf-8") as f:
        table = words(f.read())
    items = []
    for name, text, line in table:
        comments = ["The browser edition's page (%s)." % name]
        if re.search(r"\{\w+\}", text):
            comments.append("Keep each {name} as it is: the page puts a file's name or a "
                            "reason there.")
        items.append({"context": CONTEXT, "id": text, "refs": ["%s:%d" % (ref_name, line)],
                      "comments": comments})
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(po.template(items))


def script(page_path, po_dir):
    with open(page_path, encoding="utf-8") as f:
        table = words(f.read())
    if not table:
        return ""
    every = {}
    for code in po.languages(po_dir):
        tr = po.translations(os.path.join(po_dir, code + ".po"))
        shown = {name: tr[(CONTEXT, text)] for name, text, _ in table if (CONTEXT, text) in tr}
        if shown:
            every[code.replace("_", "-")] = shown
    data = json.dumps(every, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    # "<" never appears raw inside the script, whatever a translation holds.
    data = data.replace("<", "\\u003c")
    return ("<script>\n"
            "(function() {\n"
            "  var words = %s;\n"
            "  var asked = navigator.languages && navigator.languages.length ? navigator.languages\n"
            "      : [navigator.language || ''];\n"
            "  var tags = Object.keys(words);\n"
            "  function find(tag) {\n"
            "    tag = String(tag).toLowerCase();\n"
            "    var base = tag.split('-')[0];\n"
            "    var whole = tags.filter(function(t) { return t.toLowerCase() === tag; })[0];\n"
            "    return whole || tags.filter(function(t) { return t.toLowerCase().split('-')[0] === base; })[0];\n"
            "  }\n"
            "  for (var i = 0; i < asked.length; i++) {\n"
            "    var base = String(asked[i]).toLowerCase().split('-')[0];\n"
            "    if (base === 'en') return;\n"
            "    var tag = find(asked[i]);\n"
            "    if (tag) {\n"
            "      window.pavonixWords = words[tag];\n"
            "      document.documentElement.lang = tag;\n"
            "      return;\n"
            "    }\n"
            "  }\n"
            "})();\n"
            "</script>\n") % data


def main(argv):
    if len(argv) == 4 and argv[1] == "template":
        template(argv[2], argv[3], os.path.relpath(os.path.abspath(argv[2]), os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "..")))
        return 0
    if len(argv) == 4 and argv[1] == "script":
        sys.stdout.write(script(argv[2], argv[3]))
        return 0
    print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
