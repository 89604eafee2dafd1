#!/usr/bin/env python3
"""Collects the analyzer's national flags: one PNG per ISO 3166 code of
flagcodes.txt, taken from Debian's famfamfam-flag-png, or a drawn
placeholder where that set has none; plus the .qrc that compiles them under
/resource/flags.

usage: makeflags.py CODES_FILE FLAG_DIR DRAWICONS_DIR OUT_DIR QRC_NAME
"""
import os
import sys


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    codes_file, flag_dir, drawicons_dir, out, qrc_name = argv[1:]
    sys.path.insert(0, drawicons_dir)
    import drawicons

    with open(codes_file) as f:
        codes = f.read().split()
    entries = []
    for code in codes:
        source = os.path.join(flag_dir, code + ".png")
        if os.path.exists(source):
            with open(source, "rb") as f:
                data = f.read()
        else:
            data = drawicons.png(*drawicons.draw("flag_%s_16.png" % code))
        drawicons.write_if_changed(os.path.join(out, "flags", code + ".png"), data)
        entries.append('  <file alias="%s.png">flags/%s.png</file>' % (code, code))
    qrc = '<!DOCTYPE RCC>\n<RCC version="1.0">\n <qresource prefix="/resource/flags">\n%s\n </qresource>\n</RCC>\n' % (
        "\n".join(entries))
    drawicons.write_if_changed(os.path.join(out, qrc_name + ".qrc"), qrc.encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
