// The page as an installed web app, in headless Chromium: Chromium itself
// finds it installable (its manifest, icons and service worker); the page
// says whether the browser keeps its storage for good; with the network
// gone, the page opens from its service worker's cache and runs a test on
// a list made before; a new build replaces the cached files (the old
// cache removed) and leaves the lists as they were.
//
// usage: node app.mjs SITE_DIR NATIVE_BIN_DIR
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, bytesOf, check, expectScreen, finish, firstDrawn, launch, newListsFolder, readList,
  reference, same, sleep, startTests,
} from './harness.mjs';

const t = await startTests('app.mjs');
const browser = await launch('profile', { defaultViewport: { width: 1000, height: 800 } });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
const cdp = await page.createCDPSession();
const url = t.origin + '/index.html?seed=' + SEED;

// The worker takes the page over once it has cached every file.
async function openControlled() {
  await page.goto(url);
  await firstDrawn(page);
  return page.waitForFunction(async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  }, { timeout: 20000 }).then(() => true, () => false);
}
const cacheNames = () => page.evaluate(() => caches.keys());

check(await openControlled(), 'the service worker takes the page over');

// ---- Installable ----------------------------------------------------------

const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
check(installabilityErrors.length === 0, 'Chromium finds the page installable',
      JSON.stringify(installabilityErrors));
const manifest = await page.evaluate(async () => {
  const text = await (await fetch(document.querySelector('link[rel=manifest]').href)).text();
  const parsed = JSON.parse(text);
  const sizes = [];
  for (const icon of parsed.icons) {
    const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
    sizes.push(`${icon.sizes}=${bitmap.width}x${bitmap.height}`);
  }
  return { display: parsed.display, theme: parsed.theme_color, sizes: sizes.join(' ') };
});
check(manifest.display === 'standalone' && manifest.theme === '#0000aa' &&
      manifest.sizes === '192x192=192x192 512x512=512x512',
      'the manifest: standalone, the screen\'s blue, icons of the sizes it names', JSON.stringify(manifest));

// The page says what the browser answered to the request for storage that
// lasts.
const storage = await page.evaluate(async () => ({
  persisted: await navigator.storage.persisted(),
  said: document.getElementById('storage').textContent,
}));
check(storage.persisted ? /will not clear them/.test(storage.said) : /may clear them/.test(storage.said),
      'the page says whether its storage lasts', JSON.stringify(storage));

// ---- Offline ------------------------------------------------------------

// A list made before, stored in the browser.
const madeList = 'house,\x86o\x94,cat,\x91o\x98,table,c\x98o\x93,sugar,caxap,';
await page.evaluate((bytes) => {
  FS.writeFile('/lists/mydom.rus', new Uint8Array(bytes));
  return Module.zelvoraStore.sync();
}, bytesOf(madeList));
const folder = newListsFolder('with-mydom');
fs.writeFileSync(path.join(folder, 'mydom.rus'), Buffer.from(madeList, 'latin1'));

t.state.offline = true;
await cdp.send('Network.emulateNetworkConditions',
               { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
const reopened = await page.reload().then(() => firstDrawn(page)).then(() => true, () => false);
check(reopened, 'with the network gone, the page opens');
if (reopened) {
  // A test of the list, typed answers, to its results.
  const steps = ['', '{Enter}', '1', '1', 'mydom{Enter}', '2', '1', 'house{Enter}', '{Enter}',
                 'cat{Enter}', '{Enter}', 'table{Enter}', '{Enter}', 'sugar{Enter}', '{Enter}',
                 '{Esc}', '{Esc}', '2'];
  let keys = '';
  let same_ = true;
  for (const step of steps) {
    for (const key of step.match(/\{[^}]+\}|./gu) || []) {
      const named = { '{Enter}': 'Enter', '{Esc}': 'Escape' }[key];
      if (named) await page.keyboard.press(named); else await page.keyboard.type(key);
    }
    keys += step;
    same_ = await expectScreen(page, reference(keys, { dir: folder }), 'offline, after "' + keys + '"') && same_;
    if (!same_) break;
  }
  check(same_, 'offline, a whole test runs on the list made before');
}
await cdp.send('Network.emulateNetworkConditions',
               { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
t.state.offline = false;

// ---- A new build ------------------------------------------------------------

// The same page with one file changed and the worker of a new version.
const oldCaches = await cacheNames();
const newBuild = path.join(t.work, 'new-build');
fs.cpSync(t.siteDir, newBuild, { recursive: true });
fs.appendFileSync(path.join(newBuild, 'key_pad.js'), '\n// a new build\n');
const worker = path.join(newBuild, 'service_worker.js');
fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '([^']*)'/,
                                                                 "const VERSION = '$1-new'"));
t.state.dir = newBuild;
await page.goto(url);
await firstDrawn(page);
const replaced = await page.waitForFunction(async (old) => {
  const names = await caches.keys();
  return names.length === 1 && !old.includes(names[0]);
}, { timeout: 20000 }, oldCaches).then(() => true, () => false);
check(oldCaches.length === 1 && replaced, 'a new build\'s cache replaces the old one',
      JSON.stringify({ before: oldCaches, after: await cacheNames() }));
await page.reload();
await firstDrawn(page);
const served = await page.evaluate(async () => (await (await fetch('key_pad.js')).text()).includes('a new build'));
check(served, 'after the new build, the page is served from its files');
check(same(await readList(page, 'mydom.rus'), bytesOf(madeList)), 'the lists are untouched by the new build');

await browser.close();
await finish('installed page');
