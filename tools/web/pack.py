#!/usr/bin/env python3
"""Turns the built page into the folder a server hosts (scripts/web).

    pack.py STAGE ICONS OUT

STAGE holds what the compiler wrote (deepveins.js, .wasm, .data) and the page's sources
(index.html, sw.js, manifest.webmanifest); ICONS the PNG icons drawn from the game's art
(icon-32.png, icon-192.png, icon-512.png, icon-maskable-512.png). OUT receives:

  - the js, wasm, data, manifest and icons under content-hashed names (deepveins.<hash>.wasm),
    so a server may keep them for a year: a new build has new names;
  - index.html and sw.js under their own names, with the hashed names, sizes and hashes written in;
  - a brotli (.br) and a gzip (.gz) copy beside every file, for servers that send them as they are.
"""
import gzip
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

stage, icons, out = (pathlib.Path(p) for p in sys.argv[1:4])


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed(name, data):
    stem, dot, ext = name.partition('.')
    return f'{stem}.{digest(data)[:16]}.{ext}'


files = {}   # final name -> bytes
names = {}   # role -> final name

for role, name in (('js', 'deepveins.js'), ('wasm', 'deepveins.wasm'), ('data', 'deepveins.data')):
    data = (stage / name).read_bytes()
    names[role] = hashed(name, data)
    files[names[role]] = data

icon_files = {}
for size in ('192', '512', 'maskable-512'):
    data = (icons / f'icon-{size}.png').read_bytes()
    icon_files[size] = hashed(f'icon-{size}.png', data)
    files[icon_files[size]] = data

manifest = json.loads((stage / 'manifest.webmanifest').read_text(encoding='utf-8'))
manifest['icons'] = [
    {'src': icon_files['192'], 'sizes': '192x192', 'type': 'image/png', 'purpose': 'any'},
    {'src': icon_files['512'], 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'},
    {'src': icon_files['maskable-512'], 'sizes': '512x512', 'type': 'image/png', 'purpose': 'maskable'},
]
manifest_bytes = (json.dumps(manifest, indent=2, ensure_ascii=False) + '\n').encode('utf-8')
names['manifest'] = hashed('manifest.webmanifest', manifest_bytes)
files[names['manifest']] = manifest_bytes

# What the page loads, with the sizes its progress bar counts and the hashes it checks.
page_files = {role: {'name': names[role], 'bytes': len(files[names[role]]),
                     'sha256': digest(files[names[role]])} for role in ('js', 'wasm', 'data')}
# The build's version: one hash over every hashed file and the page's and worker's sources.
version = digest(''.join(sorted(files)).encode() + (stage / 'index.html').read_bytes() + (stage / 'sw.js').read_bytes())[:16]

# The three downloads start at the page's head (the script's fetch takes the preloaded answer).
preload = '\n'.join(f'<link rel="preload" href="{names[role]}" as="fetch" crossorigin>' for role in ('wasm', 'data', 'js'))
inline_icon = 'data:image/png;base64,' + __import__('base64').b64encode((icons / 'icon-32.png').read_bytes()).decode()
html = (stage / 'index.html').read_text(encoding='utf-8')
for key, value in (('@DV_FILES@', json.dumps(page_files)), ('@DV_VERSION@', version),
                   ('@DV_MANIFEST@', names['manifest']), ('@DV_ICON@', inline_icon),
                   ('@DV_TOUCH_ICON@', icon_files['192']), ('@DV_PRELOAD@', preload)):
    if key not in html:
        sys.exit(f'pack: index.html has no {key}')
    html = html.replace(key, value)
# The served page leaves out the source's comments (about 1.6 kB as brotli on a first visit):
# whole-line // comments, /* */ in the styles, <!-- --> in the markup.
html = re.sub(r'(?m)^[ \t]*//.*\n', '', html)
html = re.sub(r'<style>.*?</style>', lambda m: re.sub(r'/\*.*?\*/', '', m.group(0), flags=re.S), html, flags=re.S)
html = re.sub(r'<!--.*?-->\n?', '', html, flags=re.S)
files['index.html'] = html.encode('utf-8')

# The service worker keeps the page and every hashed file (it answers the folder itself, the
# start URL, with index.html).
precache = ['index.html'] + sorted(n for n in files if n != 'index.html')
worker = (stage / 'sw.js').read_text(encoding='utf-8')
for key, value in (('@DV_VERSION@', version), ('@DV_PRECACHE@', json.dumps(precache))):
    if key not in worker:
        sys.exit(f'pack: sw.js has no {key}')
    worker = worker.replace(key, value)
files['sw.js'] = worker.encode('utf-8')

# A fresh folder each time (old hashed files would pile up), written beside and swapped in.
tmp = out.with_name(out.name + '.new')
shutil.rmtree(tmp, ignore_errors=True)
tmp.mkdir(parents=True)
brotli = shutil.which('brotli')
for name, data in files.items():
    (tmp / name).write_bytes(data)
    (tmp / (name + '.gz')).write_bytes(gzip.compress(data, 9, mtime=0))
    if brotli:
        subprocess.run([brotli, '-q', '11', '-f', '-o', str(tmp / (name + '.br')), str(tmp / name)], check=True)
old = out.with_name(out.name + '.old')
shutil.rmtree(old, ignore_errors=True)
if out.exists():
    os.rename(out, old)
os.rename(tmp, out)
shutil.rmtree(old, ignore_errors=True)

total = {enc: sum((out / (n + suffix)).stat().st_size for n in files) for enc, suffix in
         (('plain', ''), ('gzip', '.gz'), ('brotli', '.br' if brotli else ''))}
print(f"web: {out} version {version}: {total['plain']} bytes, {total['gzip']} as gzip, {total['brotli']} as brotli")
