#!/usr/bin/env bash
# Finishes the site folder after the program and the packages are built: site.json (what the page
# loads, with sizes for its bar), the service worker stamped with the site's version (a hash of
# every file), and gzip copies beside each file for servers that send precompressed files.
# Usage: make-site.sh SITE_DIR WEB_SOURCE_DIR ICON_SVG
set -euo pipefail
site=$1 source=$2 icon=$3
cp "$source/index.html" "$source/manifest.webmanifest" "$site/"
cp "$icon" "$site/icon.svg"
size() { stat -c %s "$site/$1"; }
sent() { gzip -9 -n -c "$site/$1" | wc -c; }  # what a server sending the .gz copies sends
{
  printf '{\n  "wasm": "lumvero.wasm",\n'
  printf '  "core": [{"name": "lumvero.wasm", "bytes": %s, "sent": %s}, {"name": "core.data", "bytes": %s, "sent": %s}],\n' \
    "$(size lumvero.wasm)" "$(sent lumvero.wasm)" "$(size core.data)" "$(sent core.data)"
  printf '  "scripts": ["core.js", "lumvero.js"],\n'
  printf '  "later": ["later.js"],\n'
  printf '  "laterBytes": %s\n}\n' "$(size later.data)"
} > "$site/site.json"
version=$(cd "$site" && cat index.html manifest.webmanifest icon.svg site.json core.js core.data lumvero.js \
  lumvero.wasm later.js later.data | sha256sum | cut -c1-16)
sed "s/@SITE_VERSION@/$version/" "$source/sw.js" > "$site/sw.js"
for f in index.html site.json sw.js manifest.webmanifest icon.svg core.js core.data lumvero.js lumvero.wasm \
  later.js later.data; do
  gzip -9 -n -c "$site/$f" > "$site/$f.gz"
done
