// The page staged for the tests: web/stage_page.sh into a new folder, with the stand-in module as
// tonex_module.js and its canned files in fake/.
import { execFileSync } from 'node:child_process';
import { mkdtemp, cp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.dirname(here);
export const rootDir = path.dirname(webDir);

export async function stageWithFakeModule() {
  const dir = await mkdtemp(path.join(tmpdir(), 'tonex-page-'));
  execFileSync('bash', [path.join(webDir, 'stage_page.sh'), dir]);
  await cp(path.join(here, 'fake_module.mjs'), path.join(dir, 'tonex_module.js'));
  await cp(path.join(here, 'fake'), path.join(dir, 'fake'), { recursive: true });
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}

// The example song converted in `page` with its setup and table (`extra` sets more before Convert), to
// its end, done or not.
export async function convertExample(page, extra = async () => {}) {
  const examples = path.join(rootDir, 'examples');
  await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
  await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
  await page.setInputFiles('#table-file', path.join(examples, 'DEMO.TBL'));
  await extra();
  await page.click('#convert-button');
  await page.waitForSelector('#status.done, #status.error');
}
