#!/usr/bin/env python3
"""Draws the fake Android home screen of the broken-screen and snake pranks, and the chooser
previews that show it under each crack or snake.

    python3 tools/pictures/home_screen.py      (rewrites the pictures under layout/pictures/)

The pictures are plain SVG of the subset SDL_image draws (no text, no <use>, gradients in
percentages). The live home screen is several pictures under text nodes (time, date, labels,
battery), so that its words can be translated and its clock and battery are the phone's own; the
previews are one picture each, with a still clock drawn as strokes.
"""
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'layout', 'pictures')
W, H = 1080, 1920

# The grid the home screen layout places its labels on: four columns, three rows of apps, each
# icon centred 92 px above its label; the dock stands on the bottom edge.
COLS = [150, 410, 670, 930]
ROWS = [720, 980, 1240]           # icon centres, from the top of the screen
ICON_R = 78
DOCK_Y = 1610                     # dock icon centres
SEARCH = (60, 1725, 960, 96)      # x, y, width, height of the search bar


def grad(gid, a, b, x2='100%', y2='100%'):
    return (f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">'
            f'<stop offset="0%" stop-color="{a}"/><stop offset="100%" stop-color="{b}"/>'
            '</linearGradient>')


def radial(gid, color, opacity):
    return (f'<radialGradient id="{gid}" cx="50%" cy="50%" r="50%">'
            f'<stop offset="0%" stop-color="{color}" stop-opacity="{opacity}"/>'
            f'<stop offset="100%" stop-color="{color}" stop-opacity="0"/></radialGradient>')


# ---- icons: a disc in its own colours and a white glyph, drawn around (0, 0), radius ICON_R

GLYPHS = {
    'weather': ('#49b6ff', '#1769d6',
                '<circle cx="-18" cy="-14" r="30" fill="#ffd34d"/>'
                '<path d="M-42 34 Q-46 6 -18 6 Q-10 -18 16 -14 Q40 -12 42 12 Q62 14 60 34 Z" fill="#ffffff"/>'),
    'calendar': ('#ffffff', '#e8ecf2',
                 '<rect x="-44" y="-40" width="88" height="84" rx="14" fill="#ffffff" stroke="#d5dbe5" stroke-width="4"/>'
                 '<rect x="-44" y="-40" width="88" height="24" rx="10" fill="#ef4b3f"/>'
                 + ''.join(f'<rect x="{-32 + 22 * c}" y="{-6 + 18 * r}" width="12" height="10" rx="3" fill="{"#ef4b3f" if (r, c) == (1, 2) else "#9aa3b2"}"/>'
                           for r in range(3) for c in range(4))),
    'clock': ('#2d3340', '#12151c',
              '<circle r="48" fill="#ffffff"/><path d="M0 0 L0 -34 M0 0 L24 12" stroke="#1c2230" stroke-width="7" stroke-linecap="round"/>'
              '<circle r="6" fill="#ef4b3f"/>'),
    'gallery': ('#ffffff', '#eef1f6',
                '<path d="M0 0 L0 -44 A22 22 0 0 1 0 0 Z" fill="#ff5a5f"/><path d="M0 0 L44 0 A22 22 0 0 1 0 0 Z" fill="#ffc93c"/>'
                '<path d="M0 0 L0 44 A22 22 0 0 1 0 0 Z" fill="#3ecf8e"/><path d="M0 0 L-44 0 A22 22 0 0 1 0 0 Z" fill="#4c8dff"/>'),
    'video': ('#ff5b5b', '#d4202e', '<path d="M-18 -30 L34 0 L-18 30 Z" fill="#ffffff"/>'),
    'music': ('#ff9a3c', '#ff5e3a',
              '<path d="M-10 26 L-10 -34 L34 -44 L34 16" fill="none" stroke="#ffffff" stroke-width="9" stroke-linejoin="round"/>'
              '<circle cx="-22" cy="28" r="15" fill="#ffffff"/><circle cx="22" cy="18" r="15" fill="#ffffff"/>'),
    'maps': ('#34c77b', '#128a56',
             '<path d="M0 46 Q-36 4 -36 -12 A36 36 0 0 1 36 -12 Q36 4 0 46 Z" fill="#ffffff"/><circle cy="-12" r="13" fill="#1a9e62"/>'),
    'mail': ('#3d8bff', '#1f56d8',
             '<rect x="-44" y="-30" width="88" height="60" rx="10" fill="#ffffff"/>'
             '<path d="M-40 -24 L0 8 L40 -24" fill="none" stroke="#2a66e0" stroke-width="7" stroke-linejoin="round"/>'),
    'notes': ('#ffd44d', '#f5a800',
              '<rect x="-36" y="-42" width="72" height="84" rx="10" fill="#ffffff"/>'
              + ''.join(f'<rect x="-24" y="{-26 + 18 * i}" width="{48 if i < 3 else 30}" height="7" rx="3" fill="#f0b400"/>' for i in range(4))),
    'calculator': ('#5b6475', '#2f3543',
                   '<path d="M-30 -22 L-6 -22 M-18 -34 L-18 -10 M10 -22 L34 -22 M-30 24 L-6 24 M10 14 L34 34 M34 14 L10 34" '
                   'stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>'),
    'settings': ('#8e99ab', '#5d6778',
                 '<path d="' + ' '.join(
                     f'M{x:.1f} {y:.1f}' if i == 0 else f'L{x:.1f} {y:.1f}'
                     for i, (x, y) in enumerate(
                         (r * __import__('math').cos(a), r * __import__('math').sin(a))
                         for k in range(8)
                         for a, r in ((2 * 3.14159265 * (k + d) / 8, rr) for d, rr in ((-0.18, 46), (-0.1, 36), (0.1, 36), (0.18, 46))))) + ' Z" fill="#ffffff"/>'
                 '<circle r="16" fill="#6f7a8c"/>'),
    'store': ('#22c1b6', '#0d8a92',
              '<path d="M-36 -16 L36 -16 L30 40 L-30 40 Z" fill="#ffffff"/>'
              '<path d="M-16 -16 L-16 -26 A16 16 0 0 1 16 -26 L16 -16" fill="none" stroke="#ffffff" stroke-width="7"/>'),
    'phone': ('#3ddc84', '#16a85a',
              '<path d="M-30 -38 Q-20 -44 -12 -34 L-2 -18 Q2 -10 -6 -4 L-12 0 Q-2 18 14 28 L20 22 Q26 16 34 20 L48 30 Q56 38 48 46 '
              'Q36 58 18 50 Q-24 30 -42 -10 Q-48 -28 -30 -38 Z" fill="#ffffff" transform="scale(0.9) translate(-4 -4)"/>'),
    'messages': ('#4f8cff', '#2360e0',
                 '<path d="M-40 -10 Q-40 -38 0 -38 Q40 -38 40 -10 Q40 18 0 18 L-6 18 L-28 36 L-24 14 Q-40 8 -40 -10 Z" fill="#ffffff"/>'),
    'browser': ('#ffffff', '#e9edf4',
                '<circle r="42" fill="none" stroke="#2f80ed" stroke-width="7"/><ellipse rx="18" ry="42" fill="none" stroke="#2f80ed" stroke-width="6"/>'
                '<path d="M-42 0 L42 0 M-36 -20 L36 -20 M-36 20 L36 20" stroke="#2f80ed" stroke-width="5"/>'),
    'camera': ('#3a3f4b', '#181b22',
               '<rect x="-44" y="-28" width="88" height="62" rx="14" fill="#ffffff"/><rect x="-18" y="-40" width="36" height="16" rx="5" fill="#ffffff"/>'
               '<circle cy="4" r="20" fill="#2b303b"/><circle cy="4" r="10" fill="#5d8dff"/>'),
}

APPS = ['weather', 'calendar', 'clock', 'gallery', 'video', 'music', 'maps', 'mail',
        'notes', 'calculator', 'settings', 'store']
DOCK = ['phone', 'messages', 'browser', 'camera']


def icon(name, cx, cy, prefix, scale=1.0):
    a, b, glyph = GLYPHS[name]
    gid = f'{prefix}{name}'
    return (f'<g transform="translate({cx} {cy}) scale({scale})">'
            f'<circle r="{ICON_R + 3}" fill="#000000" fill-opacity="0.18" transform="translate(0 5)"/>'
            f'<circle r="{ICON_R}" fill="url(#{gid})"/>{glyph}</g>', grad(gid, a, b))


def wallpaper(p):
    defs = (grad(f'{p}wall', '#0b3b4f', '#1d1e5a', '60%', '100%') + radial(f'{p}blobA', '#3fe0c5', 0.55)
            + radial(f'{p}blobB', '#7b61ff', 0.5) + radial(f'{p}blobC', '#ff8a65', 0.35))
    body = (f'<rect width="{W}" height="{H}" fill="url(#{p}wall)"/>'
            f'<circle cx="180" cy="420" r="520" fill="url(#{p}blobA)"/>'
            f'<circle cx="980" cy="1180" r="640" fill="url(#{p}blobB)"/>'
            f'<circle cx="260" cy="1780" r="420" fill="url(#{p}blobC)"/>'
            '<path d="M0 1320 Q300 1180 560 1290 Q820 1400 1080 1250 L1080 1920 L0 1920 Z" fill="#0a1030" fill-opacity="0.28"/>')
    return defs, body


def status_icons(y):
    # Signal bars, wifi fan; the battery is drawn by its own nodes (its level is the phone's own).
    bars = ''.join(f'<rect x="{720 + 14 * i}" y="{y + 26 - 8 * i}" width="9" height="{14 + 8 * i}" rx="2"/>' for i in range(4))
    wifi = (f'<path d="M786 {y + 8} L830 {y + 8} L808 {y + 40} Z"/>')
    return f'<g fill="#ffffff">{bars}{wifi}</g>'


def dock_body(p):
    icons, defs = [], []
    for i, name in enumerate(DOCK):
        g, d = icon(name, COLS[i], DOCK_Y, p)
        icons.append(g)
        defs.append(d)
    x, y, w, h = SEARCH
    bar = (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{h / 2}" fill="#ffffff" fill-opacity="0.92"/>'
           f'<circle cx="{x + 58}" cy="{y + 44}" r="17" fill="none" stroke="#3c4555" stroke-width="7"/>'
           f'<path d="M{x + 70} {y + 57} L{x + 84} {y + 71}" stroke="#3c4555" stroke-width="8" stroke-linecap="round"/>'
           f'<rect x="{x + w - 76}" y="{y + 22}" width="20" height="34" rx="10" fill="#3c4555"/>'
           f'<path d="M{x + w - 84} {y + 46} Q{x + w - 84} {y + 70} {x + w - 66} {y + 70} Q{x + w - 48} {y + 70} {x + w - 48} {y + 46}" '
           'fill="none" stroke="#3c4555" stroke-width="5"/>'
           f'<rect x="{x + w - 69}" y="{y + 70}" width="6" height="12" fill="#3c4555"/>')
    gesture = f'<rect x="{W / 2 - 110}" y="{H - 34}" width="220" height="10" rx="5" fill="#ffffff" fill-opacity="0.85"/>'
    return ''.join(defs), ''.join(icons) + bar + gesture


def apps_body(p):
    icons, defs = [], []
    for k, name in enumerate(APPS):
        g, d = icon(name, COLS[k % 4], ROWS[k // 4], p)
        icons.append(g)
        defs.append(d)
    dots = ''.join(f'<circle cx="{W / 2 + 30 * (i - 1)}" cy="1410" r="8" fill="#ffffff" fill-opacity="{0.95 if i == 0 else 0.45}"/>'
                   for i in range(3))
    return ''.join(defs), ''.join(icons) + dots


# A still clock for the previews, drawn as strokes: digits on a 4 x 7 grid.
SEGMENTS = {'0': 'M0 0 L4 0 L4 7 L0 7 Z', '9': 'M4 3.5 L0 3.5 L0 0 L4 0 L4 7 L0 7',
            '4': 'M0 0 L0 3.5 L4 3.5 M4 0 L4 7', '1': 'M2 0 L2 7', ':': ''}


def still_clock(cx, cy, text, size):
    u = size / 7
    out, x = [], cx - (len(text) * 5.2 * u) / 2
    for ch in text:
        if ch == ':':
            out.append(f'<circle cx="{x + 1.2 * u}" cy="{cy - 1.6 * u}" r="{0.5 * u}" fill="#ffffff"/>'
                       f'<circle cx="{x + 1.2 * u}" cy="{cy + 1.6 * u}" r="{0.5 * u}" fill="#ffffff"/>')
            x += 3 * u
            continue
        out.append(f'<path d="{SEGMENTS[ch]}" transform="translate({x} {cy - 3.5 * u}) scale({u})" fill="none" '
                   f'stroke="#ffffff" stroke-width="0.55" stroke-linejoin="round" stroke-linecap="round"/>')
        x += 5.6 * u
    return ''.join(out)


def svg(w, h, defs, body, vw=None, vh=None):
    vw, vh = vw or w, vh or h
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {vw} {vh}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


def write(rel, text):
    with open(os.path.join(ROOT, rel), 'w') as f:
        f.write(text)


def inner(rel, prefix):
    """The drawing of another picture, its ids prefixed so that two pictures can share a file."""
    s = open(os.path.join(ROOT, rel)).read()
    s = re.sub(r'^<svg[^>]*>', '', s.strip())
    s = re.sub(r'</svg>\s*$', '', s)
    s = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', s)
    s = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', s)
    defs = ''.join(re.findall(r'<defs>(.*?)</defs>', s, re.S))
    return defs, re.sub(r'<defs>.*?</defs>', '', s, flags=re.S)


def full_home(p):
    """The whole home screen as one drawing, for the previews."""
    wd, wb = wallpaper(p)
    ad, ab = apps_body(p)
    dd, db = dock_body(p)
    status = (still_clock(100, 52, '9:41', 30) + status_icons(30)
              + '<rect x="938" y="36" width="56" height="26" rx="7" fill="none" stroke="#ffffff" stroke-width="3"/>'
              '<rect x="943" y="41" width="38" height="16" rx="3" fill="#ffffff"/>')
    labels = ''.join(f'<rect x="{COLS[k % 4] - 44}" y="{ROWS[k // 4] + 104}" width="88" height="14" rx="7" fill="#ffffff" fill-opacity="0.75"/>'
                     for k in range(len(APPS)))
    clock = still_clock(W / 2, 330, '09:41', 170)
    date = '<rect x="390" y="440" width="300" height="26" rx="13" fill="#ffffff" fill-opacity="0.8"/>'
    return wd + ad + dd, wb + status + clock + date + ab + labels + db


def main():
    wd, wb = wallpaper('h')
    write('screen/home_bg.svg', svg(W, H, wd, wb))
    write('screen/home_status.svg', svg(W, 100, '', status_icons(30)))
    write('screen/home_battery.svg', svg(64, 32, '', '<rect x="2" y="2" width="54" height="28" rx="8" fill="none" stroke="#ffffff" stroke-width="3"/>'
                                              '<rect x="58" y="10" width="5" height="12" rx="2" fill="#ffffff"/>'))
    write('screen/home_battery_fill.svg', svg(46, 20, '', '<rect width="46" height="20" rx="4" fill="#ffffff"/>'))
    ad, ab = apps_body('a')
    # The apps' picture spans the screen's width and its rows, from 600 px under the top.
    write('screen/home_apps.svg', svg(W, 980, ad, f'<g transform="translate(0 -600)">{ab}</g>'))
    dd, db = dock_body('d')
    write('screen/home_dock.svg', svg(W, 400, dd, f'<g transform="translate(0 -1520)">{db}</g>'))

    hd, hb = full_home('p')
    for k in [0, 1, 2, 3, 4, 5, 6, 7, 9]:
        cd, cb = inner(f'screen/crack_{k}.svg', f'c{k}')
        write(f'screen/preview_{k}.svg', svg(540, 960, hd + cd, hb + cb, W, H))
    sd, sb = inner('snake/snake_0.svg', 's')
    placements = {'screen/preview_snake.svg': [(300, 780, -28, 1.0)],
                  'snake/preview_0.svg': [(300, 780, -28, 1.0)],
                  'snake/preview_1.svg': [(640, 1150, 35, 1.05), (260, 560, -150, 0.8)],
                  'snake/preview_2.svg': [(520, 980, 90, 1.1)]}
    for rel, snakes in placements.items():
        body = ''.join(f'<g transform="translate({x} {y}) rotate({r}) scale({s}) translate(-134 -110)">{sb}</g>'
                       for x, y, r, s in snakes)
        write(rel, svg(540, 960, hd + sd, hb + body, W, H))


if __name__ == '__main__':
    main()
