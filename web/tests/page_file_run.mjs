// Converts the example in the page at URL (the release's page file, file:///.../tonex-VERSION.html)
// in Debian's Chromium with every request to another origin stopped (a file: URL's origin lets
// nothing go out), and saves the files it offers into OUT_DIR/CASE/, one folder per case:
//   plain   the example song, its setup and its table (the run's arguments in OUT_DIR/plain/ARGS)
//   cm500   the example song and its setup with the ready-made table CM500.TBL and the target CM-500
// Fails when the page shows a fault, reports a script error, or asked for anything elsewhere.
// tools/check-release.sh compares the files with those of the packaged program.
//   node web/tests/page_file_run.mjs URL EXAMPLES_DIR OUT_DIR
import { mkdir, copyFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { launch, keepToOrigin } from './browser.mjs';

const [url, examples, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node web/tests/page_file_run.mjs URL EXAMPLES_DIR OUT_DIR');
  process.exit(2);
}

const cases = {
  plain: async (page) => {
    await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
    await page.setInputFiles('#table-file', path.join(examples, 'DEMO.TBL'));
  },
  cm500: async (page) => {
    await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
    await page.selectOption('#table-choice', 'CM500.TBL');
    await page.selectOption('#target', 'cm500');
  },
};

const browser = await launch();
let failed = false;
try {
  const stopped = await keepToOrigin(browser.context, new URL(url).origin);
  for (const [name, choose] of Object.entries(cases)) {
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
    await choose(page);
    await page.click('#convert-button');
    await page.waitForSelector('#status.done, #status.error', { timeout: 60000 });
    const status = await page.textContent('#status');
    const dir = path.join(outDir, name);
    await mkdir(dir, { recursive: true });
    if (await page.$('#status.error')) {
      console.error(`${name}: the page did not convert the example: ${status}\n${await page.textContent('#console')}`);
      failed = true;
    }
    for (const link of await page.$$('#download-list a')) {
      const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
      await copyFile(await download.path(), path.join(dir, download.suggestedFilename()));
    }
    await writeFile(path.join(dir, 'FOOTER'), (await page.textContent('footer')) ?? '');
    if (errors.length > 0) {
      console.error(`${name}: script errors: ${errors.join('; ')}`);
      failed = true;
    }
    await page.close();
  }
  if (stopped.length > 0) {
    console.error(`the page asked for: ${stopped.join(', ')}`);
    failed = true;
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
