"""The font files the lettering is drawn with, found as the desktop finds fonts.

Each face is asked of fontconfig (fc-match) and taken when the file it names is the one
wanted, so that any distribution's package of the face serves; the folders where Debian and
Arch keep Wine's fonts, which fontconfig does not index, are looked in after that.
"""

import os
import subprocess

# Where a distribution keeps a face that fontconfig may not know of.
FOLDERS = ("/usr/share/wine/fonts", "/usr/share/fonts/truetype/dejavu")

# The packages that hold each file, for the message when it is missing.
PACKAGES = {
    "tahomabd.ttf": "Debian: fonts-wine; Fedora: wine-tahoma-fonts; Arch: wine",
    "DejaVuSansCondensed-Bold.ttf": "Debian: fonts-dejavu-core; Fedora: dejavu-sans-fonts; Arch: ttf-dejavu",
    "DejaVuSerif-Bold.ttf": "Debian: fonts-dejavu-core; Fedora: dejavu-serif-fonts; Arch: ttf-dejavu",
}


def _fc_match(pattern):
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True,
                             text=True, check=False).stdout
    except OSError:
        return ""
    return out.strip()


def font_file(name, pattern):
    """The path of the font file called name (tahomabd.ttf), the face fontconfig knows by
    pattern ("Tahoma:bold"); SystemExit naming its packages when there is none."""
    found = _fc_match(pattern)
    if found and os.path.basename(found).lower() == name.lower() and os.path.isfile(found):
        return found
    for folder in FOLDERS:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    raise SystemExit("artgen: the font %s (%s) is not installed (%s)" % (name, pattern, PACKAGES.get(name, "")))
