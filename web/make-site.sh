#!/usr/bin/env bash
# Finishes the site folder after the program and the packages are built: site.json (what the page
# loads, with sizes for its bar), the service worker stamped with the site's version (a hash of
# every file), the manifest's PNG icons drawn from the SVG one (rsvg-convert), and gzip copies
# beside each file for servers that send precompressed files.
# Usage: make-site.sh SITE_DIR WEB_SOURCE_DIR ICON_SVG
set -euo pipefail
site=$1 source=$2 icon=$3
cp "$source/index.html" "$source/manifest.webmanifest" "$site/"
cp "$icon" "$site/icon.svg"
for px in 192 512; do
  rsvg-convert --width $px --height $px --format png --output "$site/icon-$px.png" "$icon"
done
size() { stat -c %s "$site/$1"; }
sent() { gzip -9 -n -c "$site/$1" | wc -c; }  # what a server sending the .gz copies sends
{
  printf '{\n  "wasm": "lumvero.wasm",\n'
  printf '  "core": [{"name": "lumvero.wasm", "bytes": %s, "sent": %s}, {"name": "core.data", "bytes": %s, "sent": %s}],\n' \
    "$(size lumvero.wasm)" "$(sent lumvero.wasm)" "$(size core.data)" "$(sent core.data)"
  printf '  "scripts": ["core.js", "lumvero.js"],\n'
  printf '  "clipBytes": %s\n}\n' "$(du -cb "$site"/assets/*/*.ogg | tail -1 | cut -f1)"
} > "$site/site.json"
version=$(cd "$site" && cat index.html manifest.webmanifest icon.svg icon-192.png icon-512.png site.json core.js core.data lumvero.js \
  lumvero.wasm assets/*/*.ogg | sha256sum | cut -c1-16)
sed "s/@SITE_VERSION@/$version/" "$source/sw.js" > "$site/sw.js"
# (Ogg clips and PNG icons do not compress: none for them.)
for f in index.html site.json sw.js manifest.webmanifest icon.svg core.js core.data lumvero.js lumvero.wasm; do
  gzip -9 -n -c "$site/$f" > "$site/$f.gz"
done
