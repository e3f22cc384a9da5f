#!/usr/bin/env python3
"""Fetches SwiftShader, the CPU Vulkan driver that Debian ships inside chromium-common,
into DEST_DIR: libvk_swiftshader.so and vk_swiftshader_icd.json side by side, so that
VK_ICD_FILENAMES=DEST_DIR/vk_swiftshader_icd.json selects it.

The package is taken with `apt-get download` (after `apt-get update` when the package
lists lack it and we are root) and unpacked with `dpkg-deb -x`. Its version is not
pinned; the two files are checked instead. Nothing is fetched when both are there, in
DEST_DIR or in CACHE_DIR (a folder that several build folders share: the files are fetched
into it once and copied from it).

Usage: fetch_swiftshader.py DEST_DIR [CACHE_DIR]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PACKAGE = "chromium-common"
LIB = "libvk_swiftshader.so"
ICD = "vk_swiftshader_icd.json"


class Stop(Exception):
    pass


def valid(dest):
    """Both files present: an ELF library and an ICD manifest naming it beside itself."""
    lib, icd = os.path.join(dest, LIB), os.path.join(dest, ICD)
    try:
        with open(lib, "rb") as f:
            if f.read(4) != b"\x7fELF":
                return False
        with open(icd, encoding="utf-8") as f:
            manifest = json.load(f)
        path = manifest["ICD"]["library_path"]
    except (OSError, ValueError, KeyError, TypeError):
        return False
    return os.path.basename(path) == LIB and not os.path.isabs(path)


def download(tmp, package=PACKAGE):
    apt = shutil.which("apt-get")
    if not apt or not shutil.which("dpkg-deb"):
        raise Stop(f"apt-get and dpkg-deb are needed to fetch {package}")
    cmd = [apt, "download", "-q", package]
    run = subprocess.run(cmd, cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0 and os.geteuid() == 0:
        subprocess.run([apt, "update", "-qq"], stdout=subprocess.DEVNULL)
        run = subprocess.run(cmd, cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
    debs = [f for f in os.listdir(tmp) if f.startswith(package + "_") and f.endswith(".deb")]
    if run.returncode != 0 or not debs:
        lines = run.stdout.strip().splitlines()
        raise Stop(f"apt-get download {package} failed: " + (lines[-1] if lines else "no package"))
    return os.path.join(tmp, debs[0])


def fetch(dest):
    os.makedirs(dest, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=dest) as tmp:
        deb = download(tmp)
        root = os.path.join(tmp, "root")
        if subprocess.run(["dpkg-deb", "-x", deb, root]).returncode != 0:
            raise Stop(f"dpkg-deb -x of {PACKAGE} failed")
        src = os.path.join(root, "usr", "lib", "chromium")
        for name in (LIB, ICD):
            if not os.path.exists(os.path.join(src, name)):
                raise Stop(f"{PACKAGE} holds no usr/lib/chromium/{name}")
            copy_file(os.path.join(src, name), os.path.join(dest, name))
    if not valid(dest):
        raise Stop(f"{PACKAGE}: {LIB} or {ICD} is not usable")


def copy_file(src, dest):
    """Copies under a name of its own, then renames: another build may read dest meanwhile."""
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(dest), prefix=os.path.basename(dest) + ".")
    os.close(fd)
    shutil.copyfile(src, tmp)
    os.chmod(tmp, 0o644)
    os.replace(tmp, dest)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    dest = sys.argv[1]
    cache = sys.argv[2] if len(sys.argv) == 3 else None
    if valid(dest):
        return 0
    try:
        if cache is None:
            fetch(dest)
            return 0
        if not valid(cache):
            fetch(cache)
        os.makedirs(dest, exist_ok=True)
        for name in (LIB, ICD):
            copy_file(os.path.join(cache, name), os.path.join(dest, name))
    except Stop as stop:
        print(f"fetch_swiftshader: {stop}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
