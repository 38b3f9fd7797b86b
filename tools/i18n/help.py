#!/usr/bin/env python3
"""The help page in other languages.

    help.py template PAGE.htm OUT.pot         the page's texts for translators
    help.py translate PAGE.htm LANG.po OUT.htm [--pictures]
        the page with the catalog's translations; with --pictures, showing the pictures
        taken in that language (help-play.de.png for help-play.png)

A text is the content of one block of the page (a heading, a paragraph, an item of a list,
a cell of a table, a caption), its inline markup kept as it stands, or the words of a
picture's alt attribute; runs of white space count as one space. A block whose content has
no letters (a number in a table) is left as it is. The page's lang attribute becomes the
language's.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import po  # noqa: E402

BLOCKS = re.compile(r"<(title|h1|h2|h3|p|li|th|td|figcaption)(\s[^>]*)?>(.*?)</\1>", re.S)
ALT = re.compile(r'(\salt=")([^"]*)(")')
CONTEXT = ""


def normal(text):
    return " ".join(text.split())


def has_words(text):
    return re.search(r"[A-Za-z]", re.sub(r"<[^>]*>|&\w+;", "", text)) is not None


def texts(page):
    """(text, line) of every text of the page, in its order."""
    found = []
    for m in BLOCKS.finditer(page):
        inner = normal(m.group(3))
        if has_words(inner):
            found.append((inner, page.count("\n", 0, m.start(3)) + 1))
    for a in ALT.finditer(page):
        if has_words(a.group(2)):
            found.append((normal(a.group(2)), page.count("\n", 0, a.start(2)) + 1))
    found.sort(key=lambda t: t[1])
    return found


def template(page_path, out_path, ref_name):
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    items = []
    seen = {}
    for text, line in texts(page):
        ref = "%s:%d" % (ref_name, line)
        if text in seen:
            seen[text]["refs"].append(ref)
            continue
        item = {"id": text, "refs": [ref], "comments": ["The help page: keep its markup (<b>, <kbd>, <a href>) as it is."]}
        seen[text] = item
        items.append(item)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(po.template(items))


PICTURE = re.compile(r'(<img src="help-[a-z]+)(\.png")')


def translate(page_path, po_path, out_path, code, pictures=False):
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    tr = po.translations(po_path)

    def shown(text):
        return tr.get((CONTEXT, normal(text)))

    def block(m):
        inner = m.group(3)
        t = shown(inner) if has_words(normal(inner)) else None
        opening = m.group(0)[: m.start(3) - m.start(0)]
        return opening + (t if t is not None else inner) + "</%s>" % m.group(1)

    page = BLOCKS.sub(block, page)
    # The pictures' alt texts.
    page = ALT.sub(lambda a: a.group(1) + (shown(a.group(2)) or a.group(2)) + a.group(3), page)
    page = re.sub(r'<html lang="[^"]*">', '<html lang="%s">' % code.replace("_", "-"), page, count=1)
    if pictures:
        page = PICTURE.sub(lambda m: m.group(1) + "." + code + m.group(2), page)
    with open(out_path + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(out_path + ".tmp", out_path)


def main(argv):
    if len(argv) == 4 and argv[1] == "template":
        template(argv[2], argv[3], "resources/" + os.path.basename(argv[2]))
        return 0
    if len(argv) in (5, 6) and argv[1] == "translate" and argv[5:] in ([], ["--pictures"]):
        code = os.path.splitext(os.path.basename(argv[3]))[0]
        translate(argv[2], argv[3], argv[4], code, len(argv) == 6)
        return 0
    print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
