// Writes DIR/tonex.html: the page staged in DIR (index.html, style.css, the scripts, the module
// tonex_module.js, the list of ready-made tables with the tables, the default setup) as one file that
// works opened from disk (file://) and offline. The browser runs no module script loaded from a file
// there, nor a module worker from a blob: address, so the file carries every script as text and every
// data file as base64, and a classic script in it makes a blob: address of each (a module's imports of
// its neighbours rewritten to theirs), names them to tonex.js and page.js through
// globalThis.tonexSingleFile and imports page.js. The conversion runs in a classic worker made from a
// blob of the same loader and files, which imports convert_worker.js the same way.
//
// Usage: node web/single_file.mjs DIR VERSION      (the version is shown in the page's footer)
import { readFile, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

const [dir, version] = process.argv.slice(2);
if (!dir || !version) {
  console.error('usage: node web/single_file.mjs DIR VERSION');
  process.exit(2);
}

const read = (name, encoding) => readFile(path.join(dir, name), encoding);
const modules = {};
for (const name of (await readdir(dir)).filter((file) => file.endsWith('.js')).sort()) modules[name] = await read(name, 'utf8');
const data = { 'TONEX.CM6': (await read('TONEX.CM6')).toString('base64') };
for (const name of (await readdir(path.join(dir, 'tables'))).sort()) data[`tables/${name}`] = (await read(`tables/${name}`)).toString('base64');

// Runs in the page and, started again from its own source, in the worker: the blob: addresses of the
// files, then the import of `entry`.
function tonexBoot(files, entry) {
  const addresses = {};
  const blob = (parts, type) => URL.createObjectURL(new Blob(parts, { type }));
  const link = (name) => {
    addresses[name] ??= blob([files.modules[name].replace(/(from\s*)(['"])\.\/([\w.-]+\.js)\2/g, (_, from, quote, neighbour) => from + quote + link(neighbour) + quote)], 'text/javascript');
    return addresses[name];
  };
  const bytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  globalThis.tonexSingleFile = {
    url: (name) => (name in files.modules ? link(name) : (addresses[name] ??= blob([bytes(files.data[name])], 'application/octet-stream'))),
    worker: () => new Worker(blob([`${tonexBoot}\ntonexBoot(${JSON.stringify(files)}, 'convert_worker.js');`], 'text/javascript')),
  };
  return import(link(entry));
}

// Every "<" of the files as \u003c: nothing in the script can end it or open a comment.
const files = JSON.stringify({ modules, data }).replace(/</g, '\\u003c');
const loader = `<script>\n${tonexBoot}\ntonexBoot(${files}, 'page.js');\n</script>`;

let html = await read('index.html', 'utf8');
const replace = (pattern, by) => {
  if (!pattern.test(html)) throw new Error(`single_file.mjs: index.html has no ${pattern}`);
  html = html.replace(pattern, () => by);
};
replace(/<link rel="stylesheet" href="style.css">/, `<style>\n${await read('style.css', 'utf8')}</style>`);
replace(/<script type="module" src="page.js"><\/script>\n/, '');
// The notice for index.html opened from disk, which this file does not need, gives way to the loader.
replace(/<div id="from-disk" hidden>[\s\S]*?<\/div>\n/, '');
// The staged index.html carries the footer with the version already; a page without one gets it here.
const footer = /<footer>/.test(html) ? '' : `<footer>TONEX ${version}</footer>\n`;
replace(/<script>\n  \/\/ Module scripts do not run from file:[\s\S]*?<\/script>/, `${footer}${loader}`);
await writeFile(path.join(dir, 'tonex.html'), html);
