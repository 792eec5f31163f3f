// A static file server for the browser build: node tools/web/serve.mjs [--root DIR] [--host H] [--port N]
// Serves 127.0.0.1 by default; --host 0.0.0.0 lets a phone on the same network open the game.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.css': 'text/css',
};

const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.css']);

export function serve({ root, host = '127.0.0.1', port = 0 }) {
  const base = path.resolve(root);
  // Gzip as a web host does; each file is compressed once per version.
  const gzipped = new Map();
  const gzipOf = (file, st) => {
    const key = `${file}:${st.mtimeMs}:${st.size}`;
    if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(fs.readFileSync(file), { level: 6 }));
    return gzipped.get(key);
  };
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    // Only files inside the site folder.
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (compressible.has(path.extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const body = gzipOf(file, st);
        res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length, Vary: 'Accept-Encoding' });
        res.end(req.method === 'HEAD' ? undefined : body);
        return;
      }
      res.writeHead(200, { ...headers, 'Content-Length': st.size });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const opt = { root: path.join(path.dirname(fileURLToPath(import.meta.url)), '../../build/web/site'), host: '127.0.0.1', port: 8080 };
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i++) {
    if (a[i] === '--root') opt.root = a[++i];
    else if (a[i] === '--host') opt.host = a[++i];
    else if (a[i] === '--port') opt.port = Number(a[++i]);
    else { console.error(`unknown option ${a[i]}`); process.exit(2); }
  }
  const server = await serve(opt);
  const { port } = server.address();
  const shown = opt.host === '0.0.0.0' || opt.host === '::' ? 'localhost' : opt.host;
  console.log(`Twofold is served at http://${shown}:${port}/  (Ctrl+C stops it)`);
}
