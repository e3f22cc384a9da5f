#!/usr/bin/env python3
"""Fetches the program's six UI fonts into FONT_DIR (build/bin/res/fonts), under the names the
UI stack loads:

  - Inter-Regular.ttf, Inter-Bold.ttf: Debian fonts-inter (OpenType outlines, kept under the
    .ttf names);
  - MaterialSymbolsRounded-Regular.ttf: the WOFF2 of npm material-symbols, fetched with
    `npm pack` and checked against the sha512 pinned here;
  - AlegreyaSC-Regular.ttf, AlegreyaSC-Bold.ttf: no package carries Alegreya SC; Debian
    fonts-ebgaramond's EB Garamond 12 Regular and Bold stand in (family "EB Garamond 12");
  - Festiva-Monochromatic.otf: no package carries Festiva; Debian fonts-lobster's Lobster
    stands in (family "Lobster").

Nothing is fetched when the files are already there, in FONT_DIR or in CACHE_DIR (which
several build folders may share: the fonts are fetched into it once and copied from it).
Nothing of them is ever committed.

Usage: fetch_fonts.py CACHE_DIR FONT_DIR
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fetch_swiftshader  # noqa: E402  (its Debian download)
import fetch_webgpu  # noqa: E402  (its pinned npm fetch and extraction)

SYMBOLS = ("material-symbols", "0.50.0",
           "sha512-JLw3iFGJrlgSmeH3IEsBxkB254KnaQijCDeFSEVkT/hTJr+MKYfSrm4iVLvMggTYnZdPZSyjr912Lq5frLu4eA==",
           "package/material-symbols-rounded.woff2", "MaterialSymbolsRounded-Regular.ttf")

# Debian package -> (file in the package, name written).
DEBIAN = {
    "fonts-inter": [("usr/share/fonts/opentype/inter/Inter-Regular.otf", "Inter-Regular.ttf"),
                    ("usr/share/fonts/opentype/inter/Inter-Bold.otf", "Inter-Bold.ttf")],
    "fonts-ebgaramond": [("usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", "AlegreyaSC-Regular.ttf"),
                         ("usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf", "AlegreyaSC-Bold.ttf")],
    "fonts-lobster": [("usr/share/fonts/opentype/lobster/lobster.otf", "Festiva-Monochromatic.otf")],
}


def fetch_debian(cache_dir, package, files, font_dir):
    if all(os.path.isfile(os.path.join(font_dir, out)) for _, out in files):
        return
    kept = os.path.join(cache_dir, package)
    if not all(os.path.isfile(os.path.join(kept, out)) for _, out in files):
        os.makedirs(kept, exist_ok=True)
        with tempfile.TemporaryDirectory(dir=cache_dir) as tmp:
            deb = fetch_swiftshader.download(tmp, package)
            root = os.path.join(tmp, "root")
            if subprocess.run(["dpkg-deb", "-x", deb, root]).returncode != 0:
                raise fetch_webgpu.Stop(f"dpkg-deb -x {os.path.basename(deb)} failed")
            for member, out in files:
                src = os.path.join(root, member)
                if not os.path.exists(src):
                    raise fetch_webgpu.Stop(f"{package} holds no {member}")
                fetch_swiftshader.copy_file(src, os.path.join(kept, out))
    for _, out in files:
        fetch_swiftshader.copy_file(os.path.join(kept, out), os.path.join(font_dir, out))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    cache_dir, font_dir = sys.argv[1:]
    os.makedirs(font_dir, exist_ok=True)
    try:
        name, version, pinned, member, out = SYMBOLS
        fetch_webgpu.extract(fetch_webgpu.fetch(cache_dir, name, version, pinned), member,
                             os.path.join(font_dir, out))
        for package, files in DEBIAN.items():
            fetch_debian(cache_dir, package, files, font_dir)
    except (fetch_webgpu.Stop, fetch_swiftshader.Stop) as stop:
        print(f"fetch_fonts: {stop}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
