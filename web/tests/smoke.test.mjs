// The harness itself: Debian's Chromium loads a page from the local server, runs its script, and every
// request it makes stays on localhost; a request to another host is caught.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';
import { launch, keepToOrigin } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let server;
let browser;

before(async () => {
  server = await serve(path.join(here, 'placeholder'));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the page loads from localhost, runs its script and asks nothing of another host', async () => {
  const origin = new URL(server.url).origin;
  const stopped = await keepToOrigin(browser.context, origin);
  const requested = [];
  const page = await browser.context.newPage();
  page.on('request', (request) => requested.push(request.url()));
  const response = await page.goto(server.url);
  assert.equal(response.status(), 200);
  await page.waitForFunction(() => document.getElementById('status').textContent !== 'Loading…');
  assert.equal(await page.textContent('#status'), 'The page ran its script.');
  assert.equal(await page.title(), 'TONEX');
  await page.waitForLoadState('networkidle');
  assert.deepEqual(stopped, []);
  const paths = requested.map((url) => new URL(url).pathname).filter((p) => p !== '/favicon.ico');
  assert.deepEqual(paths.sort(), ['/', '/page.js', '/style.css']);
  await page.close();
});

test('a request to another host is stopped and reported', async () => {
  const origin = new URL(server.url).origin;
  const context = browser.context;
  await context.unrouteAll();
  const stopped = await keepToOrigin(context, origin);
  const page = await context.newPage();
  await page.goto(server.url);
  const outcome = await page.evaluate(() =>
    fetch('https://example.invalid/ping').then(() => 'answered', () => 'failed'),
  );
  assert.equal(outcome, 'failed');
  assert.deepEqual(stopped, ['https://example.invalid/ping']);
  await page.close();
});

test('the server serves only the files of its folder', async () => {
  const get = (urlPath) => fetch(new URL(urlPath, server.url)).then((r) => r.status);
  assert.equal(await get('/style.css'), 200);
  assert.equal(await get('/missing.js'), 404);
  assert.equal(await get('/..%2f..%2fserve.mjs'), 404);
  assert.equal(await get('/%2e%2e/%2e%2e/serve.mjs'), 404);
});
