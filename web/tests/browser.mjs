// Debian's Chromium, headless, driven by playwright-core: never a browser of playwright's own. Each
// launch gets a new, empty profile, removed on close; the browser makes no requests of its own, and
// its host resolver answers only for localhost, so nothing can leave the machine even by mistake.
import { chromium } from 'playwright-core';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';

export const chromiumPath = process.env.TONEX_CHROMIUM ?? '/usr/bin/chromium';

export const chromiumFlags = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1',
];

// A browser context on a fresh profile; `close()` ends the browser and removes the profile.
export async function launch() {
  const profile = await mkdtemp(path.join(tmpdir(), 'tonex-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      args: chromiumFlags,
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Watches every request that the pages of `context` make: one to `origin` goes ahead, any other is
// stopped before it is sent and kept in the returned list.
export async function keepToOrigin(context, origin) {
  const stopped = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (new URL(url).origin === origin) return route.continue();
    stopped.push(url);
    return route.abort('blockedbyclient');
  });
  return stopped;
}

// The folder `dir` served on localhost and a browser whose every request is watched (see
// keepToOrigin). close() ends both and tells what any page asked of another host: the requests
// stopped, and any others that were neither blob: nor data: addresses.
export async function openLocalSession(dir) {
  const server = await serve(dir);
  const origin = new URL(server.url).origin;
  const browser = await launch();
  const stopped = await keepToOrigin(browser.context, origin);
  const requested = [];
  browser.context.on('request', (request) => requested.push(request.url()));
  return {
    url: server.url,
    context: browser.context,
    async close() {
      await browser.close();
      await server.close();
      const elsewhere = requested.filter(
        (url) => !url.startsWith('blob:') && !url.startsWith('data:') && new URL(url).origin !== origin,
      );
      return { stopped, elsewhere };
    },
  };
}
