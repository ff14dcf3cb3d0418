// The project's static server (apps/web/serve.mjs) started as a process of its own, as
// `./run.sh web` runs it: the port it prints once it listens, and what it wrote to stderr.
import {spawn} from 'node:child_process';

export function startServerProcess(site) {
  const child = spawn(process.execPath, [new URL('../../apps/web/serve.mjs', import.meta.url).pathname,
                                         site, '--port', '0'], {stdio: ['ignore', 'pipe', 'pipe']});
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  const port = new Promise((found, failed) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /127\.0\.0\.1:(\d+)/.exec(text);
      if (match) found(Number(match[1]));
    });
    child.on('exit', (code) => failed(new Error(`the server ended (${code}): ${errors}`)));
  });
  return {child, port, errors: () => errors};
}
