// One page of Zelvora at a time where the browser has no Web Locks: the
// page served over plain HTTP from another machine (here a name that
// Chromium is told is 127.0.0.1, so not a secure context: no
// navigator.locks, no service worker). A second page waits while the first
// is open and starts once it is closed, so the lists each one makes are all
// kept; a page frozen past its lease keeps the folder (it still answers),
// but one stuck past its lease loses it to the page that waited, stops,
// and never stores over that page's lists. The page says it
// cannot be kept for use offline there.
//
// usage: node one_page.mjs SITE_DIR NATIVE_BIN_DIR
import { check, finish, launch, sleep, startTests } from './harness.mjs';

const t = await startTests('one_page.mjs');
const port = new URL(t.origin).port;
const browser = await launch('profile', {
  defaultViewport: { width: 1000, height: 800 },
  extraArgs: ['--host-resolver-rules=MAP zelvora.test 127.0.0.1'],
});
const url = `http://zelvora.test:${port}/index.html`;

async function open() {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
  await page.goto(url);
  return page;
}
// (Polled by time: a page in the background may have no animation frames.)
const started = (page, timeout = 20000) => page.waitForFunction(
  () => window.Module && Module.zelvoraPage && Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld,
  { timeout, polling: 100 }).then(() => true, () => false);
const waiting = (page) => page.evaluate(() => !document.getElementById('elsewhere').hidden &&
                                        Module.zelvoraPage.keysHeld);
// A list stored as the trainer stores one (the whole folder into IndexedDB).
const makeList = (page, name) => page.evaluate((name) => {
  FS.writeFile('/lists/' + name, 'house,\x86o\x94,');
  return Module.zelvoraStore.sync().then(() => 'stored', (error) => 'refused: ' + error.message);
}, name);
const lists = (page) => page.evaluate(() => FS.readdir('/lists').filter((name) => name.endsWith('.rus')));

const first = await open();
check(await started(first), 'the page starts over plain HTTP');
const context = await first.evaluate(() => ({
  secure: isSecureContext, locks: !!navigator.locks, worker: 'serviceWorker' in navigator,
  said: document.getElementById('status').textContent,
}));
check(!context.secure && !context.locks && !context.worker,
      'the page is in no secure context: no locks, no service worker', JSON.stringify(context));
check(/plain HTTP.*cannot be kept for use offline/.test(context.said),
      'the page says it cannot be kept for use offline there', context.said);

// ---- A second page waits ------------------------------------------------

const second = await open();
await sleep(1500);
check(await waiting(second), 'a second page waits while the first is open');
check(await makeList(first, 'alpha.rus') === 'stored', 'the first page stores its list');
// A store asked for on the waiting page, which has not read the folder,
// waits for that (it would store its empty copy over the lists).
const early = second.evaluate(() => Module.zelvoraStore.sync().then(() => 'stored', () => 'refused'));
await first.close({ runBeforeUnload: false });
check(await started(second, 5000), 'the second page starts as soon as the first is closed');
check(await early === 'stored' && (await lists(second)).includes('alpha.rus'),
      'a store asked for before the folder was read leaves its lists there');
check(await makeList(second, 'beta.rus') === 'stored', 'the second page stores its list');
await second.close();
const third = await open();
check(await started(third), 'a page opened later starts');
const kept = await lists(third);
check(kept.includes('alpha.rus') && kept.includes('beta.rus'),
      'both pages\' lists are kept', JSON.stringify(kept));

// ---- A page frozen or stuck ----------------------------------------------

// The third page frozen (as a browser freezes a tab in the background)
// longer than its lease: it still answers, so the fourth waits on.
const fourth = await open();
await sleep(1500);
check(await waiting(fourth), 'a fourth page waits while the third is open');
const frozen = await third.createCDPSession();
await frozen.send('Page.setWebLifecycleState', { state: 'frozen' });
await sleep(14000);
check(await waiting(fourth), 'a page frozen past its lease keeps the folder');
await frozen.send('Page.setWebLifecycleState', { state: 'active' });
// Stuck longer than a lease (answering nothing), it loses the folder to
// the page that waited, and when it runs again it stops. (It is stuck
// once its own stores of the lease are done, as a page stuck amid one would
// hold up the other's until the browser gave up on it.)
await third.evaluate(() => {
  const opening = indexedDB.open('zelvora-page');
  opening.onsuccess = () => {
    const transaction = opening.result.transaction('leases', 'readwrite');
    transaction.objectStore('leases').get('lists');
    transaction.oncomplete = () => {
      for (const end = Date.now() + 16000; Date.now() < end;);
    };
  };
});
check(await started(fourth, 30000), 'the waiting page takes the folder of a page stuck past its lease');
check(await makeList(fourth, 'gamma.rus') === 'stored', 'the page that took over stores its list');
const stopped = await third.waitForFunction(() => !document.getElementById('taken').hidden,
                                            { timeout: 20000, polling: 100 })
  .then(() => true, () => false);
check(stopped, 'the page that was stuck says another page has the lists now');
check((await makeList(third, 'stale.rus')).startsWith('refused'), 'the page that was stuck stores nothing');
const keysTaken = await third.evaluate(() => {
  document.getElementById('keys').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  return Module.zelvoraPage.queue.length;
});
check(keysTaken === 0, 'the page that was stuck takes no keys');
await third.close();
await fourth.close();
const fifth = await open();
check(await started(fifth), 'a page opened after them starts');
const after = await lists(fifth);
check(['alpha.rus', 'beta.rus', 'gamma.rus'].every((name) => after.includes(name)) && !after.includes('stale.rus'),
      'the folder holds every page\'s lists and nothing of the stopped page\'s', JSON.stringify(after));

await browser.close();
await finish('one page at a time without locks');
