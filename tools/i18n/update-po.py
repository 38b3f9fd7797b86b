#!/usr/bin/env python3
"""Extracts every text a player can see into po/pavonix.pot and merges it into each
language's catalog of po/LINGUAS.

    update-po.py RESCOMP            refresh po/pavonix.pot and po/*.po (make update-po)
    update-po.py RESCOMP --check    only say whether po/pavonix.pot is up to date (exit 1
                                    when a text was added, changed or dropped)

The texts come from the resource script (rescomp --template), the program's own messages
(PlatTranslate, PlatTranslate16, PlatTranslate16In and PlatTranslatable in app/, zel/ and
platform/, by xgettext), the words of the art (tools/artgen/words.py), the help page (tools/i18n/help.py),
the web page's table of words (tools/i18n/page_words.py) and the desktop file and metainfo
(xgettext). Run from anywhere; paths in the template are relative to the top of the source
tree.
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "i18n"))
sys.path.insert(0, os.path.join(ROOT, "tools", "artgen"))

import po  # noqa: E402

DOMAIN = "pavonix"
CODE_DIRS = ("app", "zel", "platform")
WEB_PAGE = os.path.join("platform", "host", "web", "index.html")


def run(args, **kw):
    subprocess.run(args, check=True, cwd=ROOT, **kw)


def code_files():
    found = []
    for top in CODE_DIRS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    found.append(os.path.relpath(os.path.join(folder, f), ROOT))
    return sorted(found)


def parts(rescomp, tmp):
    """The templates of each source, in the order the catalog lists them."""
    out = []

    def part(name):
        path = os.path.join(tmp, name + ".pot")
        out.append(path)
        return path

    run([rescomp, "--template", part("resources"), "resources/pavonix.rc"])
    run(["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword=PlatTranslate",
         "--keyword=PlatTranslate16", "--keyword=PlatTranslatable",
         "--keyword=PlatTranslate16In:1c,2",
         "--add-comments=TRANSLATORS:", "--no-wrap",
         "--omit-header", "--force-po", "-o", part("code")] + code_files())
    import words

    with open(part("art"), "w", encoding="utf-8") as f:
        f.write(po.template(words.template_items()))
    run([sys.executable, "-B", "tools/i18n/help.py", "template", "resources/pavonix.htm", part("help")])
    run([sys.executable, "-B", "tools/i18n/page_words.py", "template", WEB_PAGE, part("web")])
    run(["xgettext", "--language=Desktop", "--keyword=", "--keyword=GenericName",
         "--keyword=Comment", "--keyword=Keywords", "--omit-header", "--force-po", "-o",
         part("desktop"), "resources/desktop/pavonix.desktop.in"])
    run(["xgettext", "--omit-header", "--force-po", "--no-wrap", "-o", part("metainfo"),
         "resources/desktop/pavonix.metainfo.xml.in"])
    return out


HEADER = """# The texts of Pavonix for translators: the resource script, the program's messages, the
# art's words, the help page, the web page and the desktop's entries. Made by
# `make update-po` (tools/i18n/update-po.py); translate in po/LANG.po, not here.
msgid ""
msgstr ""
"Project-Id-Version: pavonix\\n"
"Report-Msgid-Bugs-To: https://pavonix.example/bugs\\n"
"Language: \\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""


def build_template(rescomp, out):
    with tempfile.TemporaryDirectory() as tmp:
        files = parts(rescomp, tmp)
        # The same words from several places are one message, with all their comments and
        # references; the header is the project's, with no dates to change on every run.
        merged, index = [], {}
        for path in files:
            for e in po.entries(path):
                key = (e["context"], e["id"])
                if key not in index:
                    index[key] = dict(e, comments=[], refs=[], flags=[])
                    merged.append(index[key])
                m = index[key]
                m["comments"] += [c for c in e["comments"] if c not in m["comments"]]
                m["refs"] += [r for r in e["refs"] if r not in m["refs"]]
                m["flags"] += [f for f in e["flags"] if f not in m["flags"]]
        body = po.template(merged).split("\n", 4)[4]
        with open(out, "w", encoding="utf-8") as f:
            f.write(HEADER + body)


def messages(path):
    return sorted((e["context"], e["id"]) for e in po.entries(path))


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--check"):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    rescomp = os.path.abspath(argv[1])
    pot = os.path.join(ROOT, "po", DOMAIN + ".pot")
    if len(argv) == 3:
        with tempfile.TemporaryDirectory() as tmp:
            fresh = os.path.join(tmp, DOMAIN + ".pot")
            build_template(rescomp, fresh)
            if messages(fresh) != messages(pot):
                new = set(messages(fresh)) - set(messages(pot))
                gone = set(messages(pot)) - set(messages(fresh))
                for c, m in sorted(new):
                    print("update-po: new text %r" % m, file=sys.stderr)
                for c, m in sorted(gone):
                    print("update-po: text gone %r" % m, file=sys.stderr)
                print("update-po: po/pavonix.pot is out of date: run make update-po", file=sys.stderr)
                return 1
        return 0
    build_template(rescomp, pot)
    for code in po.languages(os.path.join(ROOT, "po")):
        path = os.path.join(ROOT, "po", code + ".po")
        if not os.path.exists(path):
            run(["msginit", "--no-translator", "--no-wrap", "--locale=" + code, "-i", pot, "-o", path])
        run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", "--previous", path, pot])
        run(["msgattrib", "--no-obsolete", "--no-wrap", "-o", path, path])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
