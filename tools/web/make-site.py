#!/usr/bin/env python3
"""Turns the linked page into the site that is served: what a phone downloads, installs and keeps.

  make-site.py PAGE_DIR SITE_DIR ICON_SVG

PAGE_DIR holds emscripten's index.html, index.js, index.wasm and index.data. SITE_DIR gets:
  index.html                       the page, told the versioned names and sizes of the files below
  prankbox.HASH.js/.wasm/.data     the program and its data, named by their content, so that any
                                   cache may keep them for good
  sw.js                            the service worker: keeps this version's files for offline starts
  manifest.webmanifest (Chinese), manifest-en.webmanifest (English), icon-192.png, icon-512.png,
  icon-maskable-512.png, apple-touch-icon.png
and next to each file that compresses, FILE.br and FILE.gz for a server to send as they are.
Files of earlier versions are removed. Compressing is skipped where the result is already there.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

BACKGROUND = "#1b1b2f"
NAMES = {"zh-CN": ("整蛊百宝箱", "整蛊百宝箱"), "en": ("Prankbox", "Prankbox")}
DESCRIPTION = {"zh-CN": "九个整蛊小游戏", "en": "Nine prank games for your phone"}
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".svg")


def fail(text):
    sys.exit("make-site: " + text)


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def icons(svg, site):
    """The app icon at the sizes the manifest and iOS ask for. The maskable one (and Apple's,
    which iOS rounds itself) fills the square with the icon's own colours, the picture inside the
    circle that every mask keeps."""
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"<\?xml[^>]*\?>", "", text)
    m = re.search(r"<svg\b[^>]*>", text)
    if not m:
        fail(f"{svg} is not an SVG picture")
    root = m.group(0)
    # The nested picture takes its place from x/y/width/height, not its own size.
    inner = re.sub(r'\s(width|height|x|y)="[^"]*"', "", root)
    inner = inner.replace("<svg", '<svg x="{x}" y="{x}" width="{w}" height="{w}"', 1)
    full = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
        '<defs><linearGradient id="pb-full" x1="0%" y1="0%" x2="70%" y2="100%">'
        '<stop offset="0%" stop-color="#ff7ad9"/><stop offset="55%" stop-color="#8a4dff"/>'
        '<stop offset="100%" stop-color="#3a1c8f"/></linearGradient></defs>'
        '<rect width="512" height="512" fill="url(#pb-full)"/>'
        + inner.format(x=56, w=400)
        + text[m.end():]
        + "</svg>"
    )
    full_svg = os.path.join(site, ".icon-full.svg")
    write_if_changed(full_svg, full)
    made = [
        ("icon-192.png", svg, 192),
        ("icon-512.png", svg, 512),
        ("icon-maskable-512.png", full_svg, 512),
        ("apple-touch-icon.png", full_svg, 180),
    ]
    for name, source, size in made:
        out = os.path.join(site, name)
        if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(source):
            continue
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, source],
                       check=True)
    return [name for name, _, _ in made]


def manifest(lang):
    name, short = NAMES[lang]
    other = "en" if lang == "zh-CN" else "zh-CN"
    return json.dumps({
        "id": "./",
        "name": name,
        "short_name": short,
        "description": DESCRIPTION[lang],
        "lang": lang,
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "portrait",
        "theme_color": BACKGROUND,
        "background_color": BACKGROUND,
        "categories": ["games", "entertainment"],
        "icons": [
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
        # The other language's names, for browsers that read manifest translations.
        "translations": {other: {"name": NAMES[other][0], "short_name": NAMES[other][1],
                                 "description": DESCRIPTION[other]}},
    }, ensure_ascii=False, indent=1) + "\n"


def compress(path):
    """FILE.br and FILE.gz, when they are smaller than the file; only when the file is newer."""
    raw = os.path.getsize(path)
    for ext, make in ((".gz", gz_file), (".br", br_file)):
        out = path + ext
        if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(path):
            continue
        make(path, out)
        if os.path.getsize(out) > raw * 0.95:
            os.remove(out)  # not worth a header: served as it is


def gz_file(path, out):
    with open(path, "rb") as f, open(out + ".tmp", "wb") as o:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=o, mtime=0) as z:
            shutil.copyfileobj(f, z)
    os.replace(out + ".tmp", out)


def br_file(path, out):
    subprocess.run(["brotli", "-f", "-q", "11", "-o", out + ".tmp", path], check=True)
    os.replace(out + ".tmp", out)


def main():
    if len(sys.argv) != 4:
        fail("usage: make-site.py PAGE_DIR SITE_DIR ICON_SVG")
    page, site, svg = sys.argv[1:]
    os.makedirs(site, exist_ok=True)
    for tool in ("brotli", "rsvg-convert"):
        if not shutil.which(tool):
            fail(f"no {tool}; run tools/install-deps web")

    # The program's files, named by their content.
    files = {}
    for ext in ("js", "wasm", "data"):
        src = os.path.join(page, "index." + ext)
        if not os.path.exists(src):
            fail(f"no {src}: link the page first")
        name = f"prankbox.{digest(src)[:12]}.{ext}"
        dst = os.path.join(site, name)
        if not os.path.exists(dst):
            shutil.copyfile(src, dst + ".tmp")
            os.replace(dst + ".tmp", dst)
        files["index." + ext] = {"url": name, "size": os.path.getsize(dst)}

    with open(os.path.join(page, "index.html"), encoding="utf-8") as f:
        html = f.read()
    # The page fetches the program itself (to count, check and retry every file).
    html, n = re.subn(r'<script[^>]*\bsrc="index\.js"[^>]*></script>', "", html)
    if n != 1 or "/*SITE*/null" not in html:
        fail("the page's shell lacks its loader's place (/*SITE*/null) or emscripten's script tag")

    kept = icons(svg, site)
    write_if_changed(os.path.join(site, "manifest.webmanifest"), manifest("zh-CN"))
    write_if_changed(os.path.join(site, "manifest-en.webmanifest"), manifest("en"))
    kept += ["manifest.webmanifest", "manifest-en.webmanifest"]

    program = [f["url"] for f in files.values()]
    version = hashlib.sha256(
        "".join(program).encode() + html.encode("utf-8")
        + b"".join(open(os.path.join(site, k), "rb").read() for k in kept)).hexdigest()[:12]
    html = html.replace("/*SITE*/null", json.dumps({"version": version, "files": files}))
    write_if_changed(os.path.join(site, "index.html"), html)

    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sw.js"),
              encoding="utf-8") as f:
        worker = f.read()
    for key, value in (("/*VERSION*/''", json.dumps(version)),
                       ("/*FILES*/[]", json.dumps(["./"] + program + kept))):
        if key not in worker:
            fail(f"tools/web/sw.js lacks {key}")
        worker = worker.replace(key, value)
    write_if_changed(os.path.join(site, "sw.js"), worker)

    served = set(["index.html", "sw.js"] + program + kept)
    for name in sorted(served):
        if name.endswith(COMPRESSED) or name == "sw.js":
            compress(os.path.join(site, name))
    # What an earlier version left.
    for name in os.listdir(site):
        base = re.sub(r"\.(br|gz)$", "", name)
        if base not in served and name != ".icon-full.svg":
            path = os.path.join(site, name)
            if os.path.isfile(path):
                os.remove(path)
    print(f"make-site: {site} version {version}")


if __name__ == "__main__":
    main()
