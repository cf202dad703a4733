#!/usr/bin/env python3
"""Cuts the CJK faces down to the characters the program can show, for the web page's data.

There is no fontconfig in a browser, so the page carries its own font. The whole face is several
megabytes; the program shows only the texts in its layout and sources, plus printable ASCII (for
numbers and anything typed).

  subset-font.py OUT_DIR SOURCE_DIR...    writes OUT_DIR/regular.otf, OUT_DIR/bold.otf
Faces come from $PRANKBOX_FONT_REGULAR / $PRANKBOX_FONT_BOLD_FILE (FILE or FILE#INDEX), else
fontconfig's choice for Simplified Chinese.
"""
import os
import subprocess
import sys

TEXT_SUFFIXES = (".json", ".cpp", ".h", ".scn", ".txt")


def used_characters(roots):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("\u00b7\u2026\u2014\u201c\u201d\u2018\u2019\u221e\u00d7\u00b0")
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                try:
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        text = f.read()
                except (UnicodeDecodeError, OSError):
                    continue
                chars.update(ch for ch in text if ord(ch) >= 0x80 and ch.isprintable())
    return chars


def face(variable, bold):
    value = os.environ.get(variable)
    if not value:
        pattern = "sans-serif:lang=zh-cn" + (":weight=bold" if bold else "")
        value = subprocess.run(["fc-match", "-f", "%{file}#%{index}", pattern],
                               check=True, capture_output=True, text=True).stdout
    file, _, index = value.partition("#")
    return file, int(index or 0)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, roots = sys.argv[1], sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    chars = "".join(sorted(used_characters(roots)))
    text_file = os.path.join(out, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(chars)
    for name, variable, bold in (("regular", "PRANKBOX_FONT_REGULAR", False),
                                 ("bold", "PRANKBOX_FONT_BOLD_FILE", True)):
        file, index = face(variable, bold)
        target = os.path.join(out, name + ".otf")
        subprocess.run(["pyftsubset", file, f"--font-number={index}", f"--text-file={text_file}",
                        f"--output-file={target}", "--layout-features=*", "--no-hinting",
                        "--desubroutinize", "--name-IDs=*", "--notdef-outline"], check=True)
        print(f"subset-font: {name}: {os.path.basename(file)}#{index} ({os.path.getsize(file)} bytes)"
              f" -> {os.path.getsize(target)} bytes, {len(chars)} characters")


if __name__ == "__main__":
    main()
