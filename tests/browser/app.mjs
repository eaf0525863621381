// The page as an installed web app, in headless Chromium: Chromium itself
// finds it installable (its manifest, icons and service worker); a first
// visit fetches each file once (the worker caches what the page fetched);
// the page says whether the browser keeps its storage for good; with the
// network gone, the page opens from its service worker's cache and runs a
// test on a list made before; a new build replaces the cached files (the
// old cache removed), keeps the speech fetched before (again when the new
// build changed it) so that it still speaks offline, and leaves the lists
// as they were. Two Zelvora sites on one origin (/zelvora/ and
// /zelvora-beta/) keep their own offline copies through each other's
// updates.
//
// usage: node app.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, bytesOf, check, expectScreen, finish, firstDrawn, launch, newListsFolder, readList,
  reference, same, sourceDir, startTests,
} from './harness.mjs';

const t = await startTests('app.mjs');
// The origin serves two sites: the page at /zelvora/ and a copy of it at
// /zelvora-beta/, as a static host serves two projects of one user.
const root = path.join(t.work, 'root');
fs.mkdirSync(root);
fs.symlinkSync(t.siteDir, path.join(root, 'zelvora'));
fs.symlinkSync(t.siteDir, path.join(root, 'zelvora-beta'));
t.state.dir = root;
const site = t.origin + '/zelvora/';

const browser = await launch('profile', { defaultViewport: { width: 1000, height: 800 } });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
const cdp = await page.createCDPSession();
const url = site + 'index.html?seed=' + SEED;

// The worker takes the page over once it has cached every file.
async function openControlled(address = url) {
  await page.goto(address);
  await firstDrawn(page);
  return page.waitForFunction(async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  }, { timeout: 20000 }).then(() => true, () => false);
}
const cacheNames = () => page.evaluate(() => caches.keys());
// The names of the files a cache holds, in the folder of its site.
const cachedFiles = (name) => page.evaluate(async (name) => {
  const cache = await caches.open(name);
  return (await cache.keys()).map((request) => request.url.replace(/^.*\//, '')).sort();
}, name);

check(await openControlled(), 'the service worker takes the page over');
{
  // Every file came once: the worker's own fetches were answered from the
  // browser's cache (or by a revalidation, without the file).
  const twice = Object.entries(t.state.sent).filter(([, sent]) => sent.bodies > 1);
  const cached = (await cacheNames()).length === 1 ? await cachedFiles((await cacheNames())[0]) : [];
  check(twice.length === 0 && cached.includes('zelvora2.wasm') && cached.includes(''),
        'a first visit fetches every file once', JSON.stringify({ twice, cached }));
}

// ---- Installable ----------------------------------------------------------

const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
check(installabilityErrors.length === 0, 'Chromium finds the page installable',
      JSON.stringify(installabilityErrors));
const manifest = await page.evaluate(async () => {
  const text = await (await fetch(document.querySelector('link[rel=manifest]').href)).text();
  const parsed = JSON.parse(text);
  const sizes = [];
  let maskableSafe = null;
  for (const image of parsed.icons.concat(parsed.screenshots)) {
    const bitmap = await createImageBitmap(await (await fetch(image.src)).blob());
    sizes.push(`${image.sizes}=${bitmap.width}x${bitmap.height}`);
    if (image.purpose === 'maskable') {
      // All that lies outside the circle a launcher may keep (80% of the
      // side across) is the background.
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      canvas.drawImage(bitmap, 0, 0);
      const pixels = canvas.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const side = bitmap.width;
      maskableSafe = true;
      for (let y = 0; y < side; ++y) {
        for (let x = 0; x < side; ++x) {
          const outside = Math.hypot(x + 0.5 - side / 2, y + 0.5 - side / 2) > 0.4 * side;
          const at = (y * side + x) * 4;
          if (outside && (pixels[at] !== pixels[0] || pixels[at + 1] !== pixels[1] || pixels[at + 2] !== pixels[2])) {
            maskableSafe = false;
          }
        }
      }
    }
  }
  return { display: parsed.display, theme: parsed.theme_color, sizes: sizes.join(' '), maskableSafe,
           screenshots: parsed.screenshots.map((shot) => shot.form_factor).join(' ') };
});
const { errors: manifestErrors } = await cdp.send('Page.getAppManifest');
check(manifest.display === 'standalone' && manifest.theme === '#0000aa' && manifestErrors.length === 0 &&
      manifest.sizes === '192x192=192x192 512x512=512x512 480x480=480x480 720x1280=720x1280 1280x800=1280x800',
      'the manifest: standalone, the screen\'s blue, icons and screenshots of the sizes it names',
      JSON.stringify({ manifest, manifestErrors }));
check(manifest.maskableSafe === true && manifest.screenshots === 'narrow wide',
      'a maskable icon whose letter stays inside any shape, screenshots narrow and wide', JSON.stringify(manifest));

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

// ---- Speech, then a new build ----------------------------------------------

// Speak switched on while online: the worker keeps the speech it fetched.
await page.click('#speak');
const speaks = () => page.waitForFunction(() => window.ZelvoraSpeech &&
                                          document.getElementById('speak-note').textContent === '',
                                          { timeout: 30000 }).then(() => true, () => false);
check(await speaks(), 'Speak loads the speech online');
const holdsSpeech = (address) => page.waitForFunction(async (address) => {
  for (const name of await caches.keys()) {
    if (name.includes(address) && await (await caches.open(name)).match(address + 'speech-engine.js')) return true;
  }
  return false;
}, { timeout: 30000 }, address).then(() => true, () => false);
check(await holdsSpeech(site), 'the worker keeps the speech it fetched');

// A build of the page made from the site with `change` done to its copy,
// served at /zelvora/, with its worker written as scripts/web.sh writes it.
function newBuild(name, change) {
  const dir = path.join(t.work, name);
  fs.cpSync(t.siteDir, dir, { recursive: true });
  change(dir);
  execFileSync('bash', [path.join(sourceDir, 'scripts/web-worker.sh'), dir]);
  fs.rmSync(path.join(root, 'zelvora'), { recursive: true, force: true });
  fs.symlinkSync(dir, path.join(root, 'zelvora'));
  return dir;
}
async function visitNewBuild(old) {
  await page.goto(url);
  await firstDrawn(page);
  return page.waitForFunction(async (old) => {
    const names = await caches.keys();
    return names.length === 1 && !old.includes(names[0]);
  }, { timeout: 30000 }, old).then(() => true, () => false);
}
const speechBodies = () => (t.state.sent['/zelvora/speech-engine.js'] || { bodies: 0 }).bodies;

// The first: key_pad.js changed, the speech not.
const oldCaches = await cacheNames();
const enginesSent = speechBodies();
newBuild('new-build', (dir) => fs.appendFileSync(path.join(dir, 'key_pad.js'), '\n// a new build\n'));
const replaced = await visitNewBuild(oldCaches);
check(oldCaches.length === 1 && replaced, 'a new build\'s cache replaces the old one',
      JSON.stringify({ before: oldCaches, after: await cacheNames() }));
check(await holdsSpeech(site) && speechBodies() === enginesSent,
      'the new build\'s cache keeps the speech, taken from the old cache', speechBodies() - enginesSent);
await page.reload();
await firstDrawn(page);
const served = await page.evaluate(async () => (await (await fetch('key_pad.js')).text()).includes('a new build'));
check(served, 'after the new build, the page is served from its files');
check(same(await readList(page, 'mydom.rus'), bytesOf(madeList)), 'the lists are untouched by the new build');

// Offline after the update, the page still speaks (Speak is remembered).
t.state.offline = true;
await cdp.send('Network.emulateNetworkConditions',
               { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await page.reload().then(() => firstDrawn(page)).catch(() => {});
check(await speaks(), 'offline after an update, the page still speaks',
      await page.$eval('#speak-note', (e) => e.textContent).catch((error) => error.message));
await cdp.send('Network.emulateNetworkConditions',
               { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
t.state.offline = false;

// The second: speech.js changed. The learner had it, so the new cache
// holds it again, as the new build has it.
const secondOld = await cacheNames();
newBuild('newer-build', (dir) => fs.appendFileSync(path.join(dir, 'speech.js'), '\n// newer speech\n'));
check(await visitNewBuild(secondOld), 'a second new build\'s cache replaces the first');
const newSpeech = await page.evaluate(async (address) => {
  const names = await caches.keys();
  const cached = await (await caches.open(names[0])).match(address + 'speech.js');
  return cached ? (await cached.text()).includes('newer speech') : null;
}, site);
check(newSpeech === true, 'speech changed by a new build is fetched again into its cache', newSpeech);

// ---- Two sites on one origin -----------------------------------------------

// The beta site, installed beside the first, keeps its copy through the
// first one's updates, and the first through the beta's install.
const beta = t.origin + '/zelvora-beta/';
// Resolves once the worker of the page's scope has no update under way.
const settled = () => page.waitForFunction(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return registration && !registration.installing && !registration.waiting &&
         registration.active && registration.active.state === 'activated';
}, { timeout: 30000 });
const [firstCache] = await cacheNames();
check(await openControlled(beta + 'index.html'), 'a second site on the origin has its own worker');
await settled();
const betaCache = (await cacheNames()).find((name) => name.includes(beta));
check(betaCache && (await cacheNames()).includes(firstCache),
      'a second site\'s install leaves the first site\'s cache', JSON.stringify(await cacheNames()));
// Caches of builds from before caches were named by scope: each site's
// worker removes only the one that holds its own page.
const unscoped = { first: 'zelvora-00000000000000f1', beta: 'zelvora-00000000000000b2' };
await page.evaluate(async (unscoped, first, beta) => {
  await (await caches.open(unscoped.first)).put(first, new Response('old page'));
  await (await caches.open(unscoped.beta)).put(beta, new Response('old page'));
}, unscoped, site, beta);
newBuild('newest-build', (dir) => fs.appendFileSync(path.join(dir, 'key_pad.js'), '\n// newest\n'));
await page.goto(url);
await firstDrawn(page);
const firstUpdated = await page.waitForFunction((first, site) => caches.keys().then((names) =>
  names.some((name) => name.startsWith('zelvora ' + site) && name !== first)), { timeout: 30000 }, firstCache, site)
  .then(() => true, () => false);
await settled();
const afterUpdate = await cacheNames();
check(firstUpdated && afterUpdate.length === 3 && afterUpdate.includes(betaCache) &&
      afterUpdate.includes(unscoped.beta) && !afterUpdate.includes(firstCache),
      'an update of one site replaces its cache and leaves the other site\'s', JSON.stringify(afterUpdate));
t.state.offline = true;
await cdp.send('Network.emulateNetworkConditions',
               { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
const betaOffline = await page.goto(beta + 'index.html?seed=' + SEED).then(() => firstDrawn(page))
  .then(() => true, () => false);
check(betaOffline, 'the other site still opens offline');
await cdp.send('Network.emulateNetworkConditions',
               { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
t.state.offline = false;

await browser.close();
await finish('installed page');
