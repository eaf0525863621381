// Lighthouse's mobile audit of the page (a mid-range phone on a slow 4G
// network), on the project's own static server with compression
// (headless.mjs), each round in a fresh profile: the scores of its
// categories and the figures of its performance score, median of the
// rounds. By default the slow network and phone are simulated from a run at
// full speed, as Lighthouse does; with --applied the browser is slowed
// down for the run itself (Lighthouse's "devtools" throttling), which
// times what actually happens. A figure for notes, not a test.
//
// usage: node web/lighthouse.mjs SITE_DIR [ROUNDS] [--applied]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import lighthouse from 'lighthouse';
import { launchChromium, serveSite } from './headless.mjs';

const given = process.argv.slice(2).filter((arg) => arg !== '--applied');
const applied = process.argv.includes('--applied');
const siteDir = given[0] && path.resolve(given[0]);
const rounds = Number(given[1] || 3);
if (!siteDir) {
  console.error('usage: node web/lighthouse.mjs SITE_DIR [ROUNDS]');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-lighthouse-'));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const { server, origin } = await serveSite(siteDir);

const figures = {};
const keep = (name, value) => (figures[name] = figures[name] || []).push(value);
let last = null;
for (let round = 0; round < rounds; ++round) {
  const browser = await launchChromium(path.join(work, 'profile' + round),
                                       { extraArgs: ['--remote-debugging-port=0'] });
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await lighthouse(origin + '/index.html', {
    port, output: 'json', logLevel: 'error',
    onlyCategories: ['performance', 'accessibility', 'best-practices'],
    ...(applied ? { throttlingMethod: 'devtools' } : {}),
  });
  await browser.close();
  last = result.lhr;
  for (const [name, category] of Object.entries(last.categories)) keep(name, category.score * 100);
  for (const audit of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
                       'cumulative-layout-shift', 'speed-index']) {
    keep(audit, last.audits[audit].numericValue);
  }
}
server.close();
const shown = (name, value) => (/layout-shift/.test(name) ? value.toFixed(3)
                                : /score|^[a-z-]+$/.test(name) && value <= 100 && !/paint|time|index/.test(name)
                                  ? value.toFixed(0) : (value / 1000).toFixed(2) + ' s');
for (const [name, values] of Object.entries(figures)) {
  console.log(`${name}: ${shown(name, median(values))} (of ${values.map((v) => shown(name, v)).join(', ')})`);
}
// What the last round found wanting, for the work still to do.
const wanting = Object.values(last.audits)
  .filter((audit) => audit.score !== null && audit.score < 0.9 && audit.scoreDisplayMode !== 'informative' &&
                     audit.scoreDisplayMode !== 'manual' && audit.scoreDisplayMode !== 'notApplicable')
  .map((audit) => `${audit.id}${audit.displayValue ? ' (' + audit.displayValue + ')' : ''}`);
if (wanting.length) console.log('audits below 0.9 in the last round: ' + wanting.join(', '));
fs.rmSync(work, { recursive: true, force: true });
