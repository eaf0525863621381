// First-screen time of the page beside the smallest page of the same
// toolchain (web/minimal/, built here with em++), in headless Chromium over
// a local server: from the start of the navigation to the first frame on
// the canvas, median of several rounds, each on a fresh profile and then on
// a repeat visit in the same profile (where the page's files come from its
// service worker's cache). A figure for notes, not a test.
//
// usage: node web/first_screen.mjs SITE_DIR [ROUNDS]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, serveSite } from './headless.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = process.argv[2] && path.resolve(process.argv[2]);
const rounds = Number(process.argv[3] || 7);
if (!siteDir) {
  console.error('usage: node web/first_screen.mjs SITE_DIR [ROUNDS]');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-first-screen-'));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The yardstick, built as the page is: em++ -O3, its .wasm beside its script.
const minimalDir = path.join(work, 'minimal');
fs.mkdirSync(minimalDir);
fs.copyFileSync(path.join(here, 'minimal/index.html'), path.join(minimalDir, 'index.html'));
execFileSync('em++', ['-O3', '-sENVIRONMENT=web', path.join(here, 'minimal/minimal_page.cpp'),
                      '-o', path.join(minimalDir, 'minimal_page.js')],
             { stdio: 'inherit', env: { ...process.env, NODE_PATH: process.env.NODE_PATH || '/usr/share/nodejs' } });

const sites = {
  page: { dir: siteDir, drawn: () => window.Module && Module.zelvoraPage && Module.zelvoraPage.firstDrawAt,
          // The repeat visit is measured once the service worker holds the files.
          settled: () => Promise.race([navigator.serviceWorker.ready.then(() => true),
                                       new Promise((resolve) => setTimeout(resolve, 5000, false))]) },
  minimal: { dir: minimalDir, drawn: () => window.firstDrawAt, settled: () => true },
};
for (const site of Object.values(sites)) Object.assign(site, await serveSite(site.dir));

async function visit(browser, site) {
  const page = await browser.newPage();
  await page.goto(site.origin + '/index.html');
  const handle = await page.waitForFunction(site.drawn, { timeout: 30000 });
  const ms = await handle.jsonValue();
  // Where the page's time went: its marks, and when its files had arrived.
  const stages = await page.evaluate(() => {
    const at = {};
    for (const mark of performance.getEntriesByType('mark')) at[mark.name] = mark.startTime;
    for (const file of performance.getEntriesByType('resource')) {
      at[file.name.replace(/^.*\//, '') + ' arrived'] = file.responseEnd;
    }
    return at;
  });
  site.stages = site.stages || {};
  for (const [name, time] of Object.entries(stages)) (site.stages[name] = site.stages[name] || []).push(time);
  await page.evaluate(site.settled);
  await sleep(300);
  await page.close();
  return ms;
}

const times = { page: { fresh: [], repeat: [] }, minimal: { fresh: [], repeat: [] } };
for (let round = 0; round < rounds; ++round) {
  // Both pages in each round, in turns, so that a slow moment of the machine
  // falls on both.
  for (const name of round % 2 ? ['minimal', 'page'] : ['page', 'minimal']) {
    const browser = await launchChromium(path.join(work, `profile-${name}-${round}`));
    times[name].fresh.push(await visit(browser, sites[name]));
    times[name].repeat.push(await visit(browser, sites[name]));
    await browser.close();
  }
}
for (const visitKind of ['fresh', 'repeat']) {
  const page = median(times.page[visitKind]);
  const minimal = median(times.minimal[visitKind]);
  console.log(`${visitKind === 'fresh' ? 'fresh profile' : 'repeat visit '}: page ${page.toFixed(0)} ms, ` +
              `minimal page ${minimal.toFixed(0)} ms, ratio ${(page / minimal).toFixed(2)} ` +
              `(page: ${times.page[visitKind].map((t) => t.toFixed(0)).join(' ')}; ` +
              `minimal: ${times.minimal[visitKind].map((t) => t.toFixed(0)).join(' ')})`);
}
const stages = Object.entries(sites.page.stages).map(([name, times]) => [name, median(times)])
  .sort((a, b) => a[1] - b[1]);
console.log('the page\'s stages (median of all visits, ms): ' +
            stages.map(([name, time]) => `${name} ${time.toFixed(0)}`).join(', '));
for (const site of Object.values(sites)) site.server.close();
fs.rmSync(work, { recursive: true, force: true });
