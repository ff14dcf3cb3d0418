// What a web test prints and how it ends, shared by the web tests: a line per check ("ok" or
// "FAILED" with the detail), lines of figures between them, the count at the end, and an exit
// status that tells whether every check held.
export const results = [];
let failures = 0;

export function check(ok, what, detail = '') {
  results.push(`${ok ? 'ok' : 'FAILED'}: ${what}${ok || !detail ? '' : ` (${detail})`}`);
  if (!ok) failures++;
  return ok;
}

export function argument(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}

// Prints every line and the count of checks under `name`.
export function finish(name) {
  console.log(results.join('\n'));
  // The failed checks again at the end, where a shortened log still shows them.
  for (const line of results.filter((each) => each.startsWith('FAILED'))) console.log(line);
  console.log(`${name}: ${results.filter((line) => line.startsWith('ok')).length} passed, ${failures} failed`);
  process.exitCode = failures === 0 ? 0 : 1;
}

// Runs the test's `main`; an exception fails the run, after the lines so far.
export function run(main) {
  main().catch((error) => {
    console.log(results.join('\n'));
    console.error(error);
    process.exitCode = 1;
  });
}
