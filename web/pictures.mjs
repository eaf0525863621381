// The pictures of the web page for the guide (docs/page.md) and for its
// manifest's screenshots, made the same way each time: the built page in
// headless Chromium, the sample lists, the test's questions drawn with a
// fixed seed, on a small phone (360 x 640, at twice its pixels), the phone
// turned, and a desktop window. Writes docs/pictures/page-*.png.
//
// usage: node web/pictures.mjs SITE_DIR [OUT_DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, serveSite } from './headless.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = process.argv[2] && path.resolve(process.argv[2]);
const outDir = path.resolve(process.argv[3] || path.join(here, '../docs/pictures'));
if (!siteDir) {
  console.error('usage: node web/pictures.mjs SITE_DIR [OUT_DIR]');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-pictures-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const { server, origin } = await serveSite(siteDir);

const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const TURNED = { ...PHONE, width: 640, height: 360 };
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };

// Each picture: the view, the keys from the title on, and its file.
const pictures = [
  { name: 'page-phone-menu.png', view: PHONE, keys: ['Enter'] },
  { name: 'page-phone-choices.png', view: PHONE, keys: ['Enter', '1', '1', ...'food', 'Enter', '1', '2'] },
  { name: 'page-phone-typed.png', view: PHONE, keys: ['Enter', '1', '1', ...'food', 'Enter', '2', '2', ...'mq'] },
  { name: 'page-phone-verdict.png', view: PHONE, keys: ['Enter', '1', '1', ...'food', 'Enter', '1', '2', '3'] },
  { name: 'page-phone-turned.png', view: TURNED, keys: ['Enter', '1', '1', ...'food', 'Enter', '2', '1'] },
  { name: 'page-wide.png', view: DESKTOP, keys: ['Enter', '1', '1', ...'food', 'Enter', '1', '2'] },
];

let round = 0;
for (const picture of pictures) {
  const browser = await launchChromium(path.join(work, 'profile' + ++round), { defaultViewport: picture.view });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.goto(origin + '/index.html?seed=7');
  await page.waitForFunction(() => window.Module && Module.zelvoraPage && Module.zelvoraPage.firstDrawAt !== null,
                             { timeout: 30000 });
  await sleep(300);
  for (const key of picture.keys) {
    await page.focus('#keys');
    await page.keyboard.press(key);
    await sleep(150);
  }
  // The storage line and the like settle.
  await sleep(800);
  await page.screenshot({ path: path.join(outDir, picture.name) });
  console.log('wrote ' + path.join(outDir, picture.name));
  await browser.close();
}
server.close();
fs.rmSync(work, { recursive: true, force: true });
