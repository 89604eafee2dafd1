#!/usr/bin/env python3
"""Copies the programs' icons from the icon theme: one file per resource name
as resources/icons.txt maps it, plus the .qrc that lists them. PNG names are
rendered from the theme's SVG at the size the name ends in; SVG names get the
theme's SVG itself.

usage: themeicons.py TABLE THEME_DIR RSVG_CONVERT OUT_DIR QRC_NAME QRC_PREFIX NAME [NAME ...]
"""
import os
import subprocess
import sys

import drawicons


def read_table(path):
    table = {}
    with open(path) as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if fields:
                table[fields[0]] = fields[1]
    return table


def index_theme(theme_dir):
    """Icon name -> [(size, path)] over the theme's sized folders
    (actions/32/...); the HiDPI copies and the symbolic set are left out."""
    found = {}
    for root, _, files in os.walk(theme_dir):
        size = os.path.basename(root)
        if not size.isdigit():
            continue
        for f in files:
            if f.endswith(".svg"):
                found.setdefault(f[:-4], []).append((int(size), os.path.join(root, f)))
    return found


def pick(candidates, size):
    """The smallest drawing at least as large as wanted, else the largest:
    the theme draws small sizes on their own pixel grid."""
    larger = sorted(c for c in candidates if c[0] >= size)
    return larger[0][1] if larger else max(candidates)[1]


def main(argv):
    if len(argv) < 8:
        sys.stderr.write(__doc__)
        return 2
    table_path, theme_dir, rsvg, out, qrc_name, prefix, names = argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7:]
    table = read_table(table_path)
    theme = index_theme(theme_dir)
    entries = []
    for name in names:
        icon = table.get(name)
        if icon is None:
            sys.stderr.write("themeicons: %s is not in %s\n" % (name, table_path))
            return 1
        if icon == "drawn":
            data = drawicons.svg(name).encode() if name.endswith(".svg") else drawicons.png(*drawicons.draw(name))
        elif icon not in theme:
            sys.stderr.write("themeicons: %s has no icon %s (for %s)\n" % (theme_dir, icon, name))
            return 1
        elif name.endswith(".svg"):
            with open(pick(theme[icon], 1 << 16), "rb") as f:
                data = f.read()
        else:
            size = drawicons.icon_size(name)
            data = subprocess.run([rsvg, "-w", str(size), "-h", str(size), pick(theme[icon], size)],
                                  check=True, stdout=subprocess.PIPE).stdout
        drawicons.write_if_changed(os.path.join(out, "files", name), data)
        entries.append('  <file alias="%s">files/%s</file>' % (name, name))
    qrc = '<!DOCTYPE RCC>\n<RCC version="1.0">\n <qresource prefix="%s">\n%s\n </qresource>\n</RCC>\n' % (
        prefix, "\n".join(entries))
    drawicons.write_if_changed(os.path.join(out, qrc_name + ".qrc"), qrc.encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
