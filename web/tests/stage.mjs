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
