// The project's static server (apps/web/serve.mjs) as its own process, sent hostile and
// malformed requests over raw sockets (a client library would tidy their paths first): it
// answers each with 400 or 404, never sends a byte from outside its folder, and still serves
// the page afterwards. Then its compressed copies, ETags and types, checked with real requests.
//   node serve_test.mjs
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {packSite} from '../../apps/web/pack_site.mjs';

import {check, finish, results, run} from './report.mjs';
import {startServerProcess} from './server_process.mjs';

const kSecret = 'SECRET-OUTSIDE-THE-FOLDER';

// A site folder beside a secret, with links that lead out of it and one that stays inside.
function fixture() {
  const top = mkdtempSync(join(tmpdir(), 'kolorix-serve-'));
  const site = join(top, 'site');
  mkdirSync(join(site, 'icons'), {recursive: true});
  writeFileSync(join(top, 'secret.txt'), kSecret);
  mkdirSync(join(top, 'private'));
  writeFileSync(join(top, 'private', 'index.html'), kSecret);
  writeFileSync(join(site, 'index.html'), `<!DOCTYPE html><title>Kolorix</title>${'<p>Spiel</p>'.repeat(200)}`);
  writeFileSync(join(site, 'kolorix.js'), `// the game\n${'var kolorix = 1;\n'.repeat(4000)}`);
  writeFileSync(join(site, 'kolorix.wasm'), Buffer.concat([Buffer.from('0061736d01000000', 'hex'),
                                                          Buffer.alloc(4000)]));
  writeFileSync(join(site, 'kolorix.webmanifest'), JSON.stringify({name: 'Kolorix', pad: 'x'.repeat(600)}));
  writeFileSync(join(site, 'icons', 'kolorix-32.png'), Buffer.from('89504e470d0a1a0a', 'hex'));
  writeFileSync(join(site, '.hidden'), kSecret);
  symlinkSync(join(top, 'secret.txt'), join(site, 'out.txt'));
  symlinkSync(join(top, 'private'), join(site, 'outdir'));
  symlinkSync(join(site, 'index.html'), join(site, 'inside.html'));
  writeFileSync(join(top, 'worker.js'), 'self.addEventListener("fetch", () => {});\n');
  packSite(site, join(top, 'worker.js'));
  // A compressed copy that is a link out of the folder is never sent.
  rmSync(join(site, 'kolorix.webmanifest.br'));
  symlinkSync(join(top, 'secret.txt'), join(site, 'kolorix.webmanifest.br'));
  return {top, site};
}

// One request as raw bytes on a fresh connection: the status and the whole answer.
function raw(port, text, timeoutMs = 5000) {
  return new Promise((done) => {
    const chunks = [];
    const socket = connect(port, '127.0.0.1', () => socket.write(text));
    const settle = (error) => {
      clearTimeout(timer);
      socket.destroy();
      const answer = Buffer.concat(chunks);
      const status = /^HTTP\/1\.[01] (\d{3})/.exec(answer.toString('latin1'));
      done({status: status ? Number(status[1]) : error ?? 'no answer', answer});
    };
    const timer = setTimeout(() => settle('timeout'), timeoutMs);
    socket.on('data', (chunk) => {
      chunks.push(chunk);
      // One answer is all that is asked for: its headers and as many bytes as it announced.
      const answer = Buffer.concat(chunks).toString('latin1');
      const end = answer.indexOf('\r\n\r\n');
      const length = /content-length: (\d+)/i.exec(answer);
      if (end >= 0 && (!length || Buffer.concat(chunks).length >= end + 4 + Number(length[1]))) {
        settle();
      }
    });
    socket.on('end', () => settle());
    socket.on('error', (error) => settle(error.code));
  });
}

function get(port, target, headers = {}) {
  const lines = [`GET ${target} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close',
                 ...Object.entries(headers).map(([name, value]) => `${name}: ${value}`)];
  return raw(port, `${lines.join('\r\n')}\r\n\r\n`);
}

function headersOf(answer) {
  const text = answer.toString('latin1');
  const head = text.slice(0, text.indexOf('\r\n\r\n'));
  const headers = {};
  for (const line of head.split('\r\n').slice(1)) {
    const colon = line.indexOf(':');
    headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
  }
  return {headers, body: answer.subarray(answer.indexOf('\r\n\r\n') + 4)};
}

// Hostile request targets, each with the answers it may get.
const kHostile = [
  ['/../secret.txt', [400, 404]],
  ['/../../../../etc/passwd', [400, 404]],
  ['/%2e%2e/secret.txt', [404]],
  ['/%2E%2E%2Fsecret.txt', [404]],
  ['/..%2fsecret.txt', [404]],
  ['/.%2e/secret.txt', [404]],
  ['/icons/%2e%2e/%2e%2e/secret.txt', [404]],
  ['/%252e%252e/secret.txt', [404]],
  ['/..\\secret.txt', [404]],
  ['/%5c..%5csecret.txt', [404]],
  ['/%2fetc%2fpasswd', [404]],
  ['//etc/passwd', [400, 404]],
  ['/etc/passwd', [404]],
  ['http://127.0.0.1/../secret.txt', [400, 404]],
  ['*', [400, 404]],
  ['secret.txt', [400]],
  ['/out.txt', [404]],
  ['/outdir/', [404]],
  ['/outdir/index.html', [404]],
  ['/.hidden', [404]],
  ['/%2ehidden', [404]],
  ['/index.html%00.png', [400, 404]],
  ['/%00', [400, 404]],
  ['/%E0%A4%A', [400]],
  ['/%', [400]],
  ['/%zz', [400]],
  ['/%C0%AE%C0%AE/secret.txt', [400]],
  ['/kolorix.js/', [404]],
  ['/icons', [404]],
  [`/${'a'.repeat(3000)}`, [400, 404, 414]],
  [`/${'%2e%2e/'.repeat(2000)}secret.txt`, [400, 404, 414, 431]],
  [`/${'x'.repeat(100000)}`, [400, 414, 431]],
];

// Requests the parser itself cannot read.
const kMalformed = [
  ['a broken request line', 'GARBAGE\r\n\r\n'],
  ['a header without a colon', 'GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n'],
  ['a control character in the target', 'GET /\x01 HTTP/1.1\r\nHost: x\r\n\r\n'],
  ['a huge header', `GET / HTTP/1.1\r\nHost: x\r\nX-Pad: ${'p'.repeat(100000)}\r\n\r\n`],
  ['a bad content length', 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n'],
];

async function hostile(port) {
  for (const [target, allowed] of kHostile) {
    const {status, answer} = await get(port, target);
    const shown = target.length > 60 ? `${target.slice(0, 40)}… (${target.length} characters)` : target;
    check(allowed.includes(status) && !answer.includes(kSecret),
          `${shown}: ${allowed.join(' or ')}, nothing from outside`, `got ${status}`);
  }
  for (const [what, text] of kMalformed) {
    const {status, answer} = await raw(port, text);
    check((status === 400 || status === 431) && !answer.includes(kSecret), `${what}: 400`, `got ${status}`);
  }
  const {status} = await get(port, '/', {'Accept-Encoding': 'identity'});
  check(status === 200, 'after every hostile request the page is still served', `got ${status}`);
}

// A thousand requests at once, good and hostile mixed: every one answered, the server up.
async function flood(port) {
  const targets = ['/', '/kolorix.js', '/%E0%A4%A', '/../secret.txt', '/none.html'];
  const started = Date.now();
  const answers = await Promise.all(Array.from({length: 1000}, (_, i) =>
      get(port, targets[i % targets.length], {'Accept-Encoding': i % 2 ? 'br' : 'gzip'})));
  const wanted = [200, 200, 400, 404, 404];
  const wrong = answers.filter(({status}, i) => status !== wanted[i % targets.length]);
  check(wrong.length === 0 && !answers.some(({answer}) => answer.includes(kSecret)),
        'a flood of 1,000 requests at once: each answered as it should be',
        `${wrong.length} wrong, e.g. ${wrong.slice(0, 3).map(({status}) => status)}`);
  results.push(`flood of 1,000 requests answered in ${Date.now() - started} ms`);
  const {status} = await get(port, '/kolorix.js');
  check(status === 200, 'after the flood the page is still served', `got ${status}`);
}

async function encodings(port) {
  const cases = [
    ['br, gzip', 'br', brotliDecompressSync],
    ['gzip, deflate', 'gzip', gunzipSync],
    ['gzip;q=1, br;q=0', 'gzip', gunzipSync],
    ['*', 'br', brotliDecompressSync],
    ['identity', undefined, (body) => body],
    [null, undefined, (body) => body],
  ];
  const {body: plain} = headersOf((await get(port, '/kolorix.js')).answer);
  const etags = new Set();
  for (const [accept, encoding, decode] of cases) {
    const {status, answer} = await get(port, '/kolorix.js', accept ? {'Accept-Encoding': accept} : {});
    const {headers, body} = headersOf(answer);
    let same = false;
    try {
      same = decode(body).equals(plain);
    } catch {
      // Not in the encoding it claims.
    }
    check(status === 200 && headers['content-encoding'] === encoding && same &&
              /accept-encoding/i.test(headers.vary ?? '') && Number(headers['content-length']) === body.length,
          `Accept-Encoding ${accept ?? '(none)'}: ${encoding ?? 'plain'}, Vary, the file's bytes`,
          `${status} ${headers['content-encoding']} ${body.length} bytes, vary ${headers.vary}`);
    etags.add(headers.etag);
    if (accept === 'br, gzip') {
      results.push(`kolorix.js of the fixture: ${plain.length} bytes plain, ${body.length} brotli`);
    }
  }
  check(etags.size === 3, 'each encoding has its own ETag', [...etags].join(' '));
  // The manifest's brotli copy is a link out of the folder: gzip instead, never the link.
  const manifest = await get(port, '/kolorix.webmanifest', {'Accept-Encoding': 'br, gzip'});
  const {headers} = headersOf(manifest.answer);
  check(manifest.status === 200 && headers['content-encoding'] === 'gzip' &&
            headers['content-type'] === 'application/manifest+json' && !manifest.answer.includes(kSecret),
        'the manifest as application/manifest+json; a compressed copy that is a link is not sent',
        `${headers['content-type']}, ${headers['content-encoding']}`);
  // The browser compiles the WebAssembly while it arrives only when it comes as application/wasm.
  const wasm = headersOf((await get(port, '/kolorix.wasm', {'Accept-Encoding': 'br, gzip'})).answer);
  check(wasm.headers['content-type'] === 'application/wasm' && wasm.headers['content-encoding'] === 'br' &&
            /^"/.test(wasm.headers.etag ?? '') &&
            brotliDecompressSync(wasm.body).subarray(0, 4).equals(Buffer.from('0061736d', 'hex')),
        'the WebAssembly as application/wasm, compressed, with an ETag',
        `${wasm.headers['content-type']}, ${wasm.headers['content-encoding']}, ${wasm.headers.etag}`);
  const worker = headersOf((await get(port, '/service-worker.js')).answer).headers;
  check(/^text\/javascript/.test(worker['content-type']), 'the worker as JavaScript', worker['content-type']);
  const inside = await get(port, '/inside.html');
  check(inside.status === 200, 'a link to a file inside the folder is served', `got ${inside.status}`);
}

async function revalidation(port) {
  const first = headersOf((await get(port, '/kolorix.js', {'Accept-Encoding': 'br'})).answer).headers;
  const again = await get(port, '/kolorix.js', {'Accept-Encoding': 'br', 'If-None-Match': first.etag});
  const otherEncoding = await get(port, '/kolorix.js', {'Accept-Encoding': 'gzip', 'If-None-Match': first.etag});
  const stale = await get(port, '/kolorix.js', {'Accept-Encoding': 'br', 'If-None-Match': '"old"'});
  const head = await raw(port, 'HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n');
  const post = await raw(port, 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
  check(again.status === 304 && headersOf(again.answer).body.length === 0 &&
            headersOf(again.answer).headers.etag === first.etag,
        'a revalidation with the ETag gets 304 without a body', `got ${again.status}`);
  check(otherEncoding.status === 200 && stale.status === 200,
        'another encoding\'s or an old ETag gets the file', `${otherEncoding.status}, ${stale.status}`);
  check(head.status === 200 && headersOf(head.answer).body.length === 0 && post.status === 405,
        'HEAD gets the headers alone, POST 405', `${head.status}, ${post.status}`);
}

async function main() {
  const {top, site} = fixture();
  const server = startServerProcess(site);
  try {
    const port = await server.port;
    await hostile(port);
    await flood(port);
    await encodings(port);
    await revalidation(port);
    check(server.child.exitCode === null && server.errors() === '',
          'the server is still running and wrote no error', server.errors());
  } finally {
    server.child.kill();
    rmSync(top, {recursive: true, force: true});
  }
  finish('server');
}

run(main);
