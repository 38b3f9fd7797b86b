"""The words drawn into the art, and their translations from the catalogs of po/.

Each word is a message of the template with a context saying where it is drawn (or a string
of the resource script, whose translation the program shows too); a translation that does not
fit its place is refused with the room there is, so that the translator shortens it (the
layout stays as it is)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "i18n"))

import po  # noqa: E402

TOP_LINE = "art: a label of the game screen's top line"
PANEL = "art: a word of the end-of-stage and game-over panels"
TITLE = "art: a button of the title screen"

# (context, English, what the translator needs to know), in the template's order.
WORDS = (
    (TOP_LINE, "SCORE", "Capitals drawn 4 pixels wide; at most 25 pixels (about five letters)."),
    (TOP_LINE, "STAGE", "Capitals drawn 4 pixels wide; at most 35 pixels (about seven letters)."),
    (TOP_LINE, "ENERGY", "Capitals drawn 4 pixels wide; at most 34 pixels (about seven letters)."),
    (PANEL, "BONUS", "Capitals, at most 81 pixels wide; the bonus points follow it."),
    (PANEL, "SAVED", "The energy saved, after its percentage: capitals, at most 72 pixels wide."),
    (PANEL, "STAGE", "Capitals, as the top line's label."),
    (PANEL, "GAME OVER", "Capitals, centred in the panel: at most 120 pixels wide."),
    (TITLE, "Easy", "The difficulty: at most 33 pixels wide, as short as \"Easy\" (abbreviate)."),
    (TITLE, "Med", "Medium, abbreviated as \"Med\": at most 33 pixels wide."),
    (TITLE, "Hard", "The difficulty: at most 33 pixels wide."),
    (TITLE, "Help", "Starts the tutorial: at most 33 pixels wide."),
)


class Words:
    """The words of one language: the English ones where it has no translation."""

    def __init__(self, code="", translations=None):
        self.code = code
        self.translations = translations or {}

    def __call__(self, context, english):
        return self.translations.get((context, english), english)

    def string(self, english):
        """A string of the resource script, as the catalog translates it for the program."""
        return self.translations.get(("", english), english)

    def english(self):
        return not self.code


def languages(po_dir):
    """Words for each language of po/LINGUAS, by code."""
    out = {}
    for code in po.languages(po_dir):
        out[code] = Words(code, po.translations(os.path.join(po_dir, code + ".po")))
    return out


def template_items():
    return [{"context": c, "id": e, "comments": [note], "refs": ["tools/artgen/words.py"]} for c, e, note in WORDS]


class DoesNotFit(Exception):
    pass


def require_glyphs(code, text, font_path, size):
    """DoesNotFit when the face lacks a letter of the word."""
    import canvas

    missing = canvas.missing_glyphs(text, font_path, size)
    if missing:
        raise DoesNotFit("%s: the face of %r has no %s" % (code, text, " ".join(missing)))
