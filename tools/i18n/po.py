"""Reading gettext catalogs (.po files) for the tools that translate what the build cannot
ask msgfmt to: the art's words, the help page, the web page's words."""

import os


def _unquote(s):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise ValueError("not a quoted string: %s" % s)
    out, i = [], 1
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(s) - 1:
        c = s[i]
        if c == "\\" and i + 1 < len(s) - 1:
            out.append(escapes.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def _new():
    return {"context": "", "id": "", "text": "", "fuzzy": False, "refs": [], "comments": [], "flags": []}


def entries(path):
    """Every message of a catalog: dicts with context, id, text (the translation), fuzzy and
    the reference lines; the header (the empty id) is left out, and so are obsolete ones."""
    found = []
    cur = None
    field = None

    def finish():
        if cur is not None and cur.get("id"):
            found.append(cur)

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip():
                continue
            if line.startswith("#~"):
                continue
            if line.startswith("#"):
                if field is not None:
                    finish()
                    cur, field = None, None
                if cur is None:
                    cur = _new()
                if line.startswith("#,"):
                    flags = [f.strip() for f in line[2:].split(",") if f.strip()]
                    cur["fuzzy"] = cur["fuzzy"] or "fuzzy" in flags
                    cur["flags"] += [f for f in flags if f != "fuzzy"]
                if line.startswith("#:"):
                    cur["refs"] += line[2:].split()
                if line.startswith("#."):
                    cur["comments"].append(line[3:] if line.startswith("#. ") else line[2:])
                continue
            key, _, rest = line.partition(" ")
            if key in ("msgctxt", "msgid", "msgstr"):
                if key in ("msgctxt", "msgid") and field == "msgstr":
                    finish()
                    cur = None
                if cur is None:
                    cur = _new()
                field = key
                cur[{"msgctxt": "context", "msgid": "id", "msgstr": "text"}[key]] = _unquote(rest)
            elif line.startswith('"') and field:
                name = {"msgctxt": "context", "msgid": "id", "msgstr": "text"}[field]
                cur[name] += _unquote(line)
            else:
                raise ValueError("%s: cannot read the line %r" % (path, line))
    finish()
    return found


def translations(path):
    """{(context, id): translation} of the messages translated and not fuzzy."""
    return {(e["context"], e["id"]): e["text"] for e in entries(path) if e["text"] and not e["fuzzy"]}


def languages(po_dir):
    """The codes of po/LINGUAS, in its order."""
    codes = []
    with open(os.path.join(po_dir, "LINGUAS"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0]
            codes += line.split()
    return codes


def quoted(text, keyword):
    """A text as a .po keyword line (split after its line feeds)."""
    def esc(s):
        return s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")

    pieces = text.split("\n")
    parts = [p + "\n" for p in pieces[:-1]] + ([pieces[-1]] if pieces[-1] else [])
    if len(parts) <= 1:
        return '%s "%s"\n' % (keyword, esc(text))
    return '%s ""\n' % keyword + "".join('"%s"\n' % esc(p) for p in parts)


def template(items):
    """A template (.pot) of items: dicts with context, id, comments and refs."""
    out = ['msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n']
    for it in items:
        block = ""
        for c in it.get("comments", []):
            block += "#. %s\n" % c
        if it.get("refs"):
            block += "#: %s\n" % " ".join(it["refs"])
        if it.get("flags"):
            block += "#, %s\n" % ", ".join(it["flags"])
        if it.get("context"):
            block += quoted(it["context"], "msgctxt")
        block += quoted(it["id"], "msgid") + 'msgstr ""\n'
        out.append(block)
    return "\n".join(out)
