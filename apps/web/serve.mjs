// Serves a folder of static files (the built web page) on 127.0.0.1 and prints its address.
//   node apps/web/serve.mjs [FOLDER] [--port N]     (port 0 picks a free one)
// Ends on Ctrl+C. Any static web server serves the folder as well; this one sends the
// compressed copies that the build puts beside each file (brotli or gzip, as the browser
// accepts), answers a revalidation by ETag with 304, and never serves anything outside the
// folder: a request it cannot take apart gets 400, a path that leads outside (.., encoded or
// not, a link pointing out) or to no file gets 404, and the server goes on.
import {constants} from 'node:fs';
import {lstat, open, realpath, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, resolve, sep} from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.xz': 'application/x-xz',
};
// Best first.
const kEncodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];
// Longer request targets are refused before they are looked at.
const kLongestTarget = 2048;

class Refusal extends Error {
  constructor(status) {
    super(String(status));
    this.status = status;
  }
}

// The path segments of a request target, decoded; a target that is not an origin-form path
// is malformed (400), and a segment that is empty, "." or ".." after decoding, hidden, or
// holds a separator or NUL can never name a file of the folder (404).
function segmentsOf(target) {
  if (typeof target !== 'string' || target.length > kLongestTarget || !target.startsWith('/') ||
      target.startsWith('//')) {
    throw new Refusal(400);
  }
  const path = target.split(/[?#]/, 1)[0];
  const segments = [];
  const parts = path.slice(1).split('/');
  parts.forEach((raw, index) => {
    let part;
    try {
      part = decodeURIComponent(raw);
    } catch {
      throw new Refusal(400);
    }
    // A trailing slash names the folder's index.
    if (part === '' && index === parts.length - 1) return;
    if (part === '' || part.startsWith('.') || /[/\\\0]/.test(part)) throw new Refusal(404);
    segments.push(part);
  });
  return {segments, folder: path.endsWith('/')};
}

// The representations a request accepts, best first, by Accept-Encoding (q=0 refuses one).
function acceptedEncodings(header) {
  const accepted = new Map();
  for (const item of String(header ?? '').split(',')) {
    const [name, ...parameters] = item.trim().toLowerCase().split(';');
    const q = parameters.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name) accepted.set(name, q ? Number(q[1]) : 1);
  }
  const wildcard = accepted.get('*');
  return kEncodings.filter(({name}) => (accepted.get(name) ?? wildcard ?? 0) > 0);
}

// The file a request names, inside the folder once every link is followed.
async function fileOf(root, request) {
  const {segments, folder} = segmentsOf(request.url);
  const named = join(root, ...segments, ...(folder ? ['index.html'] : []));
  let real;
  try {
    real = await realpath(named);
  } catch {
    throw new Refusal(404);
  }
  if (!real.startsWith(root + sep)) throw new Refusal(404);
  return real;
}

// The file itself or a compressed copy of it that the request accepts; a copy older than its
// file is stale, and one that is a link could lead anywhere: neither is sent.
async function representation(file, request) {
  const plain = await stat(file);
  if (!plain.isFile()) throw new Refusal(404);
  for (const {name, suffix} of acceptedEncodings(request.headers['accept-encoding'])) {
    try {
      const copy = await lstat(file + suffix);
      if (copy.isFile() && copy.mtimeMs >= plain.mtimeMs) return {path: file + suffix, info: copy, encoding: name};
    } catch {
      // No copy in this encoding.
    }
  }
  return {path: file, info: plain, encoding: null};
}

function etagOf({info, encoding}) {
  return `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}${encoding ? `-${encoding}` : ''}"`;
}

function matches(header, etag) {
  return String(header ?? '').split(',').some((tag) => {
    const trimmed = tag.trim();
    return trimmed === '*' || trimmed.replace(/^W\//, '') === etag;
  });
}

async function send(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD', 'Content-Length': 0}).end();
    return;
  }
  const file = await fileOf(root, request);
  const chosen = await representation(file, request);
  const etag = etagOf(chosen);
  const headers = {
    'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': chosen.info.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
  if (matches(request.headers['if-none-match'], etag)) {
    response.writeHead(304, headers).end();
    return;
  }
  // Opened once, not through a link put there since the check, and read from that handle.
  const handle = await open(chosen.path, constants.O_RDONLY | constants.O_NOFOLLOW);
  try {
    const body = await handle.readFile();
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  } finally {
    await handle.close();
  }
}

function refuse(response, status) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  const text = {400: 'Bad request\n', 404: 'Not found\n'}[status] ?? 'Server error\n';
  response.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8',
                              'Content-Length': Buffer.byteLength(text)});
  response.end(text);
}

export async function serve(folder, port = 0) {
  const root = await realpath(resolve(folder));
  const server = createServer((request, response) => {
    send(root, request, response).catch((error) => {
      refuse(response, error instanceof Refusal ? error.status : 500);
    });
  });
  // A request the parser cannot read at all (a broken request line, headers too large): 400
  // on that connection only.
  server.on('clientError', (error, socket) => {
    if (socket.writable && error.code !== 'ECONNRESET') {
      socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    } else {
      socket.destroy();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

const isMain = process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname);
if (isMain) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 8640;
  const folder = args[0] ?? 'build-web';
  // The usual port may be taken (a second copy running): then any free one.
  const server = await serve(folder, port).catch((error) => {
    if (error.code !== 'EADDRINUSE' || portAt >= 0) throw error;
    return serve(folder, 0);
  });
  const {port: bound} = server.address();
  console.log(`Kolorix: http://127.0.0.1:${bound}/  (serving ${resolve(folder)}; Ctrl+C ends)`);
  process.on('SIGINT', () => server.close(() => process.exit(0)));
  process.on('SIGTERM', () => server.close(() => process.exit(0)));
}
