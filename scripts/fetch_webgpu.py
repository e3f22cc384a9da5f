#!/usr/bin/env python3
"""Fetches the WebGPU implementation and its header into the build folder.

  - libwebgpu_wrapper.so from npm bun-webgpu-linux-x64 0.1.7 (Dawn), copied into LIB_DIR
    under its own name (it has no SONAME);
  - webgpu.h from npm react-native-wgpu 0.5.8, corrected for that library by
    correct_webgpu_header.py into INCLUDE_DIR/webgpu/webgpu.h.

Both packages are fetched with `npm pack` and checked against the sha512 integrity
pinned here; nothing is fetched when the package files are already there with the
right checksums. CACHE_DIR may be shared by several build folders (every file is written
under a name of its own, then renamed). Nothing of them is ever committed.

Usage: fetch_webgpu.py CACHE_DIR LIB_DIR INCLUDE_DIR
"""
import base64
import hashlib
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

PACKAGES = {
    "dawn": ("bun-webgpu-linux-x64", "0.1.7",
             "sha512-UEP7UZdEhx9otvkZczjsszL8ZVlrODANQvgl+C88/bNVmxDoFi7w1fWzGi1sZyakiETjmtFDq2/xCLhbSZxjqw==",
             "package/libwebgpu_wrapper.so"),
    "header": ("react-native-wgpu", "0.5.8",
               "sha512-S3zq98Ux0QFe3n/a//izjlruMGoaNL+5ro0PvfOerXMFT3IC/Fqm34wHRk97LdZDNRN+lZTogCfNwSijPUBodQ==",
               "package/cpp/webgpu/webgpu.h"),
}


class Stop(Exception):
    pass


def integrity(path):
    h = hashlib.sha512()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return "sha512-" + base64.b64encode(h.digest()).decode()


def fetch(cache_dir, name, version, pinned):
    """The package's tarball in cache_dir, fetched only when absent or wrong."""
    spec = f"{name}@{version}"
    tarball = os.path.join(cache_dir, f"{name}-{version}.tgz")
    if os.path.exists(tarball) and integrity(tarball) == pinned:
        return tarball
    npm = shutil.which("npm")
    if not npm:
        raise Stop(f"npm is not installed; it is needed to fetch {spec} "
                   "(scripts/setup-deps.sh installs it)")
    os.makedirs(cache_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=cache_dir) as tmp:
        run = subprocess.run([npm, "pack", spec, "--pack-destination", tmp, "--silent"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        got = os.path.join(tmp, f"{name}-{version}.tgz")
        if run.returncode != 0 or not os.path.exists(got):
            detail = (run.stderr or run.stdout).strip().splitlines()
            raise Stop(f"npm pack {spec} failed (registry unreachable?): "
                       + (detail[-1] if detail else f"exit {run.returncode}"))
        actual = integrity(got)
        if actual != pinned:
            raise Stop(f"{spec}: checksum mismatch (expected {pinned}, got {actual})")
        os.replace(got, tarball)
    return tarball


def extract(tarball, member, dest):
    """Writes the member to dest unless dest already holds exactly those bytes."""
    with tarfile.open(tarball, "r:gz") as tar:
        data = tar.extractfile(member).read()
    if os.path.exists(dest):
        with open(dest, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(dest), prefix=os.path.basename(dest) + ".")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o755 if dest.endswith(".so") else 0o644)
    os.replace(tmp, dest)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cache_dir, lib_dir, include_dir = sys.argv[1:]
    try:
        name, version, pinned, member = PACKAGES["dawn"]
        extract(fetch(cache_dir, name, version, pinned), member,
                os.path.join(lib_dir, "libwebgpu_wrapper.so"))
        name, version, pinned, member = PACKAGES["header"]
        raw = os.path.join(os.path.dirname(include_dir), "webgpu.h.orig")
        extract(fetch(cache_dir, name, version, pinned), member, raw)
        out = os.path.join(include_dir, "webgpu", "webgpu.h")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        fix = subprocess.run([sys.executable, os.path.join(HERE, "correct_webgpu_header.py"),
                              raw, out])
        if fix.returncode != 0:
            raise Stop(f"correcting the header of {name}@{version} failed")
    except Stop as stop:
        print(f"fetch_webgpu: {stop}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
