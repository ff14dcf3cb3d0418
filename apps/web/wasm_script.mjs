// Writes the page's WebAssembly as a script, for a page opened from a file: it may load
// scripts beside it but fetch nothing.
//   node apps/web/wasm_script.mjs WASM SCRIPT
import {readFileSync, writeFileSync} from 'node:fs';

if (process.argv.length !== 4) {
  console.error('usage: node wasm_script.mjs WASM SCRIPT');
  process.exit(2);
}
const [wasm, script] = process.argv.slice(2);
writeFileSync(script, `var kolorixWasmText = '${readFileSync(wasm).toString('base64')}';\n`);
