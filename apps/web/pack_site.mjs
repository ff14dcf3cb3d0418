// Finishes the built web page folder for serving: writes the service worker with this build's
// version and list of files, and puts a gzip and a brotli copy beside every file that
// compresses, so that a server sends them without compressing on each request.
//   node apps/web/pack_site.mjs SITE_FOLDER WORKER_TEMPLATE
// The version is a hash of the files' names and contents: a build that changed nothing keeps
// its worker, and any change gives a new worker, which replaces the cached files as a whole.
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {extname, join, relative, resolve, sep} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

export const kWorkerName = 'service-worker.js';
export const kEncodings = [
  {suffix: '.br', compress: (bytes) => brotliCompressSync(bytes, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}})},
  {suffix: '.gz', compress: (bytes) => gzipSync(bytes, {level: 9})},
];
// Pictures are compressed already.
const kCompressible = new Set(['.html', '.js', '.css', '.json', '.webmanifest', '.svg', '.wasm',
                               '.txt']);

function isCompressedCopy(name) {
  return kEncodings.some(({suffix}) => name.endsWith(suffix));
}

// What the page itself is made of; other files beside it (the source archive) are served but
// never part of what a visitor's browser keeps.
const kPageTypes = new Set(['.html', '.js', '.css', '.json', '.webmanifest', '.wasm', '.png',
                            '.svg', '.txt']);

// The WebAssembly as a script is for a page opened from a file, which has no worker.
const kFileStartOnly = new Set(['kolorix.wasm.js']);

// Every file of the game in the folder, as paths relative to it with '/' between folders.
export function gameFiles(folder) {
  const files = [];
  const walk = (directory) => {
    for (const entry of readdirSync(directory, {withFileTypes: true})) {
      const path = join(directory, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile() && kPageTypes.has(extname(entry.name)) && entry.name !== kWorkerName &&
               !kFileStartOnly.has(entry.name)) {
        files.push(relative(folder, path).split(sep).join('/'));
      }
    }
  };
  walk(folder);
  return files.sort();
}

function integrity(bytes) {
  return `sha256-${createHash('sha256').update(bytes).digest('base64')}`;
}

// The worker: the template after a line that names this build and its files, each with the
// hash the worker's fetch checks, so that a file changed halfway through a deployment is
// never cached under this version. The page itself is also fetched as "./".
function workerText(folder, files, template) {
  const hash = createHash('sha256');
  const entries = files.map((file) => {
    const bytes = readFileSync(join(folder, file));
    hash.update(`${file}\0${bytes.length}\0`).update(bytes);
    return {url: file, integrity: integrity(bytes)};
  });
  const page = entries.find(({url}) => url === 'index.html');
  if (page) entries.unshift({url: './', integrity: page.integrity});
  const build = {version: hash.digest('hex').slice(0, 16), files: entries};
  return `const kBuild = ${JSON.stringify(build, null, 1)};\n\n${template}`;
}

function writeIfChanged(path, text) {
  let old = null;
  try {
    old = readFileSync(path, 'utf8');
  } catch {
    // Not written yet.
  }
  if (old !== text) writeFileSync(path, text);
}

// A copy is made again only when it is older than its file (a server takes the same rule to
// tell a copy that belongs to its file from a stale one).
function compressBeside(folder, file) {
  const path = join(folder, file);
  const source = statSync(path);
  for (const {suffix, compress} of kEncodings) {
    const copy = path + suffix;
    let fresh = false;
    try {
      fresh = statSync(copy).mtimeMs >= source.mtimeMs;
    } catch {
      // No copy yet.
    }
    if (fresh) continue;
    const packed = compress(readFileSync(path));
    if (packed.length >= source.size) {
      rmSync(copy, {force: true});
      continue;
    }
    writeFileSync(copy, packed);
  }
}

// Copies whose file is gone.
function removeOrphans(folder) {
  const walk = (directory) => {
    for (const entry of readdirSync(directory, {withFileTypes: true})) {
      const path = join(directory, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (isCompressedCopy(entry.name)) {
        try {
          statSync(path.slice(0, path.lastIndexOf('.')));
        } catch {
          rmSync(path, {force: true});
        }
      }
    }
  };
  walk(folder);
}

export function packSite(folder, templatePath) {
  const root = resolve(folder);
  const files = gameFiles(root);
  writeIfChanged(join(root, kWorkerName),
                 workerText(root, files, readFileSync(templatePath, 'utf8')));
  removeOrphans(root);
  for (const file of [...files, kWorkerName]) {
    if (kCompressible.has(extname(file))) compressBeside(root, file);
  }
  return files;
}

const isMain = process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname);
if (isMain) {
  if (process.argv.length !== 4) {
    console.error('usage: node pack_site.mjs SITE_FOLDER WORKER_TEMPLATE');
    process.exit(2);
  }
  packSite(process.argv[2], process.argv[3]);
}
