// The site served as a static web server would, on 127.0.0.1 and a free port: files of one folder
// under /play/, precompressed .gz copies sent when the browser accepts gzip, application/wasm,
// the caching header asked for (no-cache by default). For the browser tests and benchmarks (it
// counts the bytes it sends, and can be "taken down" to stand for a network that is gone) and
// for scripts/play --web when no game service serves the site.
// As a program: node web/site_server.cjs SITE_DIR [PORT_FILE] (prints the address, runs until killed).
const http = require('http');
const fs = require('fs');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.data': 'application/octet-stream',
};

// folder is served under /play/; mounts adds other folders ({'/probe/': dir}), routes handlers
// of exact paths ({'/api/x': (req, res) => ...}).
// slowBytesPerSecond paces the replies (as a slow line would), for a look at the loading page.
function startSiteServer(folder, { isolate = false, mounts = {}, routes = {}, cacheControl = 'no-cache',
  slowBytesPerSecond = 0 } = {}) {
  const state = { sentBytes: 0, sentByPath: {}, requests: [], down: false };
  const folders = { '/play/': folder, ...mounts };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    state.requests.push(url.pathname);
    if (state.down) { req.socket.destroy(); return; }
    if (routes[url.pathname]) { routes[url.pathname](req, res); return; }
    const prefix = Object.keys(folders).find((p) => url.pathname.startsWith(p));
    if (!prefix) { res.writeHead(404); res.end(); return; }
    const root = folders[prefix];
    const name = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream', 'Cache-Control': cacheControl };
    if (isolate) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    const bytes = fs.readFileSync(body);
    headers['Content-Length'] = bytes.length;
    state.sentBytes += bytes.length;
    state.sentByPath[url.pathname] = (state.sentByPath[url.pathname] || 0) + bytes.length;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    if (!slowBytesPerSecond) { res.end(bytes); return; }
    const chunk = 64 * 1024;
    const send = (at) => {
      if (at >= bytes.length) { res.end(); return; }
      res.write(bytes.subarray(at, at + chunk));
      setTimeout(() => send(at + chunk), (1000 * chunk) / slowBytesPerSecond);
    };
    send(0);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/play/`, state,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

module.exports = { startSiteServer };

if (require.main === module) {
  const [folder, portFile] = process.argv.slice(2);
  startSiteServer(require('path').resolve(folder)).then(({ url }) => {
    if (portFile) fs.writeFileSync(portFile, new URL(url).port + '\n');
    console.log(url);
  });
}
