// The page's Speak switch in headless Chromium: with it off (the default)
// nothing of speech is fetched and the program's calls say nothing; on, a
// Russian expression from the program plays samples that are not silent,
// the same the engine renders for that text; phoneme input moves the
// stress (за́мок against замо́к) and changes the samples; a new utterance
// cuts the one that plays; the trainer's questions are said with their
// list's stress marks and F2 says them again; once loaded, speech needs no
// more fetches; the switch is remembered; the page opened from the disk
// speaks too; a missing engine is said on the page.
//
// usage: node speech.mjs SITE_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, serveSite } from '../../web/headless.mjs';

const siteDir = process.argv[2] && path.resolve(process.argv[2]);
if (!siteDir) {
  console.error('usage: node speech.mjs SITE_DIR');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-speech-'));

let passed = 0;
let failed = 0;
function check(ok, label, detail) {
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
    console.log('FAIL: ' + label + (detail !== undefined ? ': ' + detail : ''));
  }
  return ok;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const { server, origin } = await serveSite(siteDir);
const browser = await launchChromium(path.join(work, 'profile'),
                                     { defaultViewport: { width: 1400, height: 1100 } });

// Measures for comparing renderings, on every page the test opens.
function renderingMeasures() {
  // A rendering's loudness in steps of 256 samples (12 ms): renderings of
  // the same input differ in their samples' phase, hardly in this.
  window.loudness = async (utterance) => {
    const samples = (await ZelvoraSpeech.render(utterance)).samples;
    const steps = [];
    for (let at = 0; at < samples.length; at += 256) {
      let sum = 0;
      for (let i = at; i < Math.min(samples.length, at + 256); ++i) sum += samples[i] * samples[i];
      steps.push(Math.sqrt(sum / 256));
    }
    return steps;
  };
  // The longest quiet between a rendering's first and last sound, in
  // seconds: the pause between its clauses.
  window.longestPause = (steps) => {
    const loud = steps.map((step) => step > 0.01);
    const first = loud.indexOf(true);
    const last = loud.lastIndexOf(true);
    let longest = 0;
    let run = 0;
    for (let i = first; i <= last; ++i) {
      run = loud[i] ? 0 : run + 1;
      longest = Math.max(longest, run);
    }
    return longest * 256 / 22050;
  };
  // How far apart two renderings' loudness runs: 0 the same, 2 nothing shared.
  window.differing = (a, b) => {
    let apart = 0;
    let total = 0;
    for (let i = 0; i < Math.max(a.length, b.length); ++i) {
      apart += Math.abs((a[i] || 0) - (b[i] || 0));
      total += (a[i] || 0) + (b[i] || 0);
    }
    return 2 * apart / total;
  };
}

// The page, with every file it asks the server for after the start kept
// in `requests` (names only) and `blocked` names answered with a failure.
async function open(blocked = []) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(renderingMeasures);
  const requests = [];
  page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
  // The files the page asks for, past the service worker that would
  // otherwise answer from its cache.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const name = new URL(request.url()).pathname.replace(/^\//, '');
    requests.push(name);
    if (blocked.includes(name)) request.abort(); else request.continue();
  });
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.Module && Module.zelvoraPage &&
                             Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld, { timeout: 20000 });
  return { page, requests };
}
const speechFiles = (requests) => requests.filter((name) => /^speech/.test(name));

// Says a Russian word through the program's own call, as the trainer
// will: in the trainer's letter code, which the page's import of a text
// line gives.
function sayStored(page, word) {
  return page.evaluate((word) => {
    FS.writeFile('/tmp/speech-pair.txt', 'word\t' + word + '\n');
    const text = '/tmp/speech-pair.txt';
    const list = '/tmp/speech-pair.rus';
    const pass = (string) => {
      const size = lengthBytesUTF8(string) + 1;
      const pointer = _malloc(size);
      stringToUTF8(string, pointer, size);
      return pointer;
    };
    const [textAt, listAt] = [pass(text), pass(list)];
    _free(_zel_import_text(textAt, listAt));
    const bytes = FS.readFile(list);
    const russian = bytes.subarray(bytes.indexOf(44) + 1, bytes.length - 1);
    const pointer = _malloc(russian.length + 1);
    HEAPU8.set(russian, pointer);
    HEAPU8[pointer + russian.length] = 0;
    _zel_speak_russian(pointer);
    [textAt, listAt, pointer].forEach(_free);
    FS.unlink(text);
    FS.unlink(list);
  }, word);
}

// The loudness (root mean square) of an AudioBuffer's samples as Web Audio
// plays them, read back through an OfflineAudioContext.
const playedLoudness = (page) => page.evaluate(async () => {
  const played = ZelvoraSpeech.lastPlayed;
  const offline = new OfflineAudioContext(1, played.length, played.sampleRate);
  const source = offline.createBufferSource();
  source.buffer = played;
  source.connect(offline.destination);
  source.start();
  const samples = (await offline.startRendering()).getChannelData(0);
  let sum = 0;
  for (const s of samples) sum += s * s;
  return { rms: Math.sqrt(sum / samples.length), length: samples.length };
});

// ---- Off ------------------------------------------------------------------

let tab = await open();
check(!(await tab.page.$eval('#speak', (box) => box.checked)), 'the Speak switch starts off');
await sayStored(tab.page, 'замок');
await tab.page.evaluate(() => Module.zelvoraSpeak('дом'));
await sleep(500);
check(speechFiles(tab.requests).length === 0 &&
      await tab.page.evaluate(() => window.ZelvoraSpeech === undefined),
      'with the switch off nothing of speech is fetched, even when the program speaks',
      tab.requests.join(' '));

// ---- On -------------------------------------------------------------------

const clickedAt = await tab.page.evaluate(() => performance.now());
await tab.page.click('#speak');
await tab.page.waitForFunction(() => window.ZelvoraSpeech &&
                               document.getElementById('speak-note').textContent === '',
                               { timeout: 20000 });
check(tab.requests.includes('speech.js') && tab.requests.includes('speech-engine.js'),
      'switching on loads the speech', speechFiles(tab.requests).join(' '));
check(await tab.page.evaluate(() => document.activeElement.id === 'keys' &&
                              localStorage.getItem('zelvora-speak') === 'on'),
      'the switch gives the keyboard back to the trainer and is remembered');

const before = tab.requests.length;
await sayStored(tab.page, 'замок');
await tab.page.waitForFunction(() => ZelvoraSpeech.lastPlayed !== null, { timeout: 10000 });
const firstSamplesMs = await tab.page.evaluate(() => performance.now()) - clickedAt;
const loudness = await playedLoudness(tab.page);
const rendered = await tab.page.evaluate(async () => {
  const r = await ZelvoraSpeech.render({ text: 'замок' });
  return { length: r.samples.length, rate: r.rate };
});
check(loudness.rms > 0.01, 'a word the program says plays samples that are not silent',
      'rms ' + loudness.rms);
// The engine's wave generator carries its phase over from one utterance
// to the next: the same text never gives quite the same samples.
check(Math.abs(loudness.length - rendered.length) < rendered.length / 50 && rendered.rate === 22050,
      'what plays is the engine\'s rendering of the word', JSON.stringify({ loudness, rendered }));

// ---- The samples ------------------------------------------------------------

const compared = await tab.page.evaluate(async () => {
  const plain = await loudness({ text: 'замок' });
  // A line a clause: its bytes of the text, a tab, its phonemes.
  const engineSays = ZelvoraSpeech.phonemes('замок').split('\n')[0].split('\t')[1];
  const castle = await loudness({ phonemes: "z'amak" });
  const lock = await loudness({ phonemes: engineSays });
  const again = await loudness({ text: 'замок' });
  // The page's own moved stress, clause by clause: the comma's pause kept.
  const pauses = {
    text: longestPause(await loudness({ text: 'дома, замки' })),
    mixed: longestPause(await loudness({ mixed: "[[dVm'a]], [[z'amk;I]]" })),
    joined: longestPause(await loudness({ phonemes: "dVm'a z'amk;I" })),
  };
  return {
    pauses,
    engineSays, clauses: ZelvoraSpeech.phonemes('дом, кот'),
    castleVersusPlain: differing(castle, plain),
    enginePhonemesVersusPlain: differing(lock, plain),
    againVersusPlain: differing(again, plain),
  };
});
check(compared.engineSays === "zam'ok", 'the engine\'s phonemes for замок put the stress last',
      compared.engineSays);
// Renderings of the same input measure 0.02 to 0.1 apart; a moved stress
// 0.6 and more.
check(compared.castleVersusPlain > 0.4, 'phonemes with the stress moved (за́мок) change the samples',
      compared.castleVersusPlain);
check(compared.enginePhonemesVersusPlain < 0.2,
      'the engine\'s own phonemes, given back, render as the text does',
      compared.enginePhonemesVersusPlain);
check(compared.againVersusPlain < 0.2, 'the same text renders alike after phoneme input',
      compared.againVersusPlain);
check(/^8\td'om\S*\n6\tk'ot\S*\n$/.test(compared.clauses),
      'the phonemes of every clause are given, with the bytes of the text each took',
      compared.clauses);
check(Math.abs(compared.pauses.mixed - compared.pauses.text) < compared.pauses.text / 4 &&
      compared.pauses.joined < compared.pauses.text / 2,
      'phonemes given clause by clause keep the pause of the text\'s comma',
      JSON.stringify(compared.pauses));

// Refused: what is neither text nor phonemes, too long, or phonemes that
// would close their own brackets.
const refusals = await tab.page.evaluate(async () => {
  const cases = [{}, { text: 5 }, { text: 'а', phonemes: 'a' }, { text: 'д'.repeat(4001) },
                 { phonemes: "z'a]]mak" }];
  const said = [];
  for (const utterance of cases) {
    said.push(await ZelvoraSpeech.speak(utterance).then(() => 'spoken', (e) => e.name));
  }
  return said.join(' ');
});
check(refusals === 'TypeError TypeError TypeError RangeError SyntaxError',
      'utterances that are no text or phonemes are refused', refusals);

// A new utterance cuts the one that plays.
const cut = await tab.page.evaluate(async () => {
  const stops = [];
  const original = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.stop = function (...args) {
    stops.push(this.buffer.length);
    return original.apply(this, args);
  };
  await ZelvoraSpeech.speak({ text: 'Это очень длинное предложение, которое долго звучит.' });
  const long = ZelvoraSpeech.lastPlayed.length;
  await ZelvoraSpeech.speak({ text: 'да' });
  AudioBufferSourceNode.prototype.stop = original;
  return { stops, long, short: ZelvoraSpeech.lastPlayed.length };
});
check(cut.stops[cut.stops.length - 1] === cut.long && cut.short < cut.long,
      'a new utterance stops the one that plays', JSON.stringify(cut));
// (The browser may fetch the web app's icons meanwhile, for its own use.)
check(tab.requests.slice(before).every((name) => /^icon-/.test(name)),
      'speaking after the load fetches nothing',
      tab.requests.slice(before).join(' '));

// ---- The trainer's speech ---------------------------------------------------

// A list of words whose stress the engine's dictionary gets wrong: уже́
// ("already"), which it says as у́же ("narrower"), and the homographs
// за́мок and замо́к, of which it knows only замо́к. zellist's import makes
// it, as an upload does, with the marks file beside it.
await tab.page.goto(origin + '/index.html?seed=7');
await tab.page.waitForFunction(() => window.ZelvoraSpeech && window.Module && Module.zelvoraPage &&
                               Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld, { timeout: 20000 });
await tab.page.evaluate(() => {
  const acute = '\u0301';
  FS.writeFile('/tmp/stress.txt', `already\tуже${acute}\ncastle\tза${acute}мок\n` +
                                  `lock\tзамо${acute}к\nhouse\tдом\n`);
  const [textAt, listAt] = ['/tmp/stress.txt', '/tmp/stress.rus'].map((name) => {
    const size = lengthBytesUTF8(name) + 1;
    const pointer = _malloc(size);
    stringToUTF8(name, pointer, size);
    return pointer;
  });
  _free(_zel_import_text(textAt, listAt));
  [textAt, listAt].forEach(_free);
  for (const end of ['rus', 'str']) FS.writeFile('/lists/stress.' + end, FS.readFile('/tmp/stress.' + end));
  // Every utterance the page gives the speech.
  window.utterances = [];
  const speak = ZelvoraSpeech.speak;
  ZelvoraSpeech.speak = (utterance) => {
    window.utterances.push(JSON.stringify(utterance));
    return speak(utterance);
  };
});
// Keys to the trainer, each once it waits for a key again.
async function press(...keys) {
  for (const key of keys) {
    if (key.length === 1) await tab.page.keyboard.type(key); else await tab.page.keyboard.press(key);
    await tab.page.waitForFunction(() => Module.zelvoraPage.wake !== null &&
                                   Module.zelvoraPage.queue.length === 0, { timeout: 5000 });
  }
}
const uttered = () => tab.page.evaluate(() => window.utterances);
// The utterance after the first `count`, or null.
const utteranceAfter = (count) => tab.page.waitForFunction(
  (count) => window.utterances[count], { timeout: 5000 }, count)
  .then((found) => found.jsonValue(), () => null);

// The test of the list, with Russian questions, each answered right: the
// question is heard, and its right screen. F2 on the first question says
// it again.
await press('Enter', '1', '1', ...'stress', 'Enter', '2', '1');
const heard = {};
let repeated = null;
let seen = 0;  // the utterances so far
for (let round = 0; round < 4; ++round) {
  const question = await utteranceAfter(seen++);
  if (question === null) break;
  if (round === 0) {
    await press('F2');
    repeated = await utteranceAfter(seen++);
  }
  const said = JSON.parse(question);
  const english = said.text === 'дом' ? 'house' : said.text === 'замок' ? 'lock'
    : /Z/.test(said.mixed) ? 'already' : 'castle';
  heard[english] = question;
  await press(...english, 'Enter');
  await utteranceAfter(seen++);
  await press('Enter');
}
check(Object.keys(heard).length === 4 && /"mixed":"\[\[uZ'e\]\]"/.test(heard.already) &&
      /"mixed":"\[\[z'a/.test(heard.castle) && heard.lock === '{"text":"замок"}' &&
      heard.house === '{"text":"дом"}',
      'the questions are said with the stress their list marks, through phonemes only where ' +
      'the engine would stress them otherwise', JSON.stringify(heard));
check(repeated !== null && Object.values(heard).includes(repeated) &&
      (await uttered()).filter((u) => u === repeated).length === 3,
      'F2 says the question again', repeated);
const markedVersusPlain = await tab.page.evaluate(
  async (said) => differing(await loudness(JSON.parse(said)), await loudness({ text: 'уже' })),
  heard.already || '{"text":""}');
check(markedVersusPlain > 0.4, 'the marked word (уже́) sounds other than the engine\'s у́же',
      markedVersusPlain);
// Switched off, F2 reaches the trainer as before and nothing is said.
const saidBeforeOff = (await uttered()).length;
await tab.page.click('#speak');
await press('F2');
await sleep(300);
check((await uttered()).length === saidBeforeOff, 'with the switch off, F2 says nothing');
await tab.page.click('#speak');

// ---- Remembered -------------------------------------------------------------

await tab.page.close();
tab = await open();
await tab.page.waitForFunction(() => window.ZelvoraSpeech &&
                               document.getElementById('speak-note').textContent === '',
                               { timeout: 20000 });
check(await tab.page.$eval('#speak', (box) => box.checked),
      'switched on in an earlier visit, the switch is on and speech loads after the first screen');
await tab.page.click('#speak');
await tab.page.close();
tab = await open();
await sleep(1000);
check(!(await tab.page.$eval('#speak', (box) => box.checked)) &&
      speechFiles(tab.requests).length === 0, 'switched off, it stays off and loads nothing',
      tab.requests.join(' '));
await tab.page.close();

// ---- From the disk ------------------------------------------------------------

{
  const local = await browser.newPage();
  await local.goto('file://' + path.join(siteDir, 'index.html'));
  await local.waitForFunction(() => window.Module && Module.zelvoraPage &&
                              Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld, { timeout: 20000 });
  await local.click('#speak');
  await local.evaluate(() => Module.zelvoraSpeak('кот'));
  const spoken = await local.waitForFunction(() => window.ZelvoraSpeech &&
                                             ZelvoraSpeech.lastPlayed !== null, { timeout: 20000 })
    .then(() => true, () => false);
  check(spoken && (await playedLoudness(local)).rms > 0.01, 'opened from the disk, the page speaks');
  await local.click('#speak');
  await local.close();
}

// ---- A missing engine ---------------------------------------------------------

tab = await open(['speech-engine.js']);
await tab.page.click('#speak');
await tab.page.waitForFunction(() => /not available/.test(
  document.getElementById('speak-note').textContent), { timeout: 10000 }).catch(() => {});
const note = await tab.page.$eval('#speak-note', (e) => e.textContent);
check(/not available.*speech-engine\.js/.test(note), 'a speech engine that cannot load is said on the page',
      note);
await tab.page.evaluate(() => document.getElementById('speak').click());
await tab.page.close();

console.log('speech: first samples ' + firstSamplesMs.toFixed(0) + ' ms after the switch');
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(passed + ' passed, ' + failed + ' failed');
process.exit(failed === 0 ? 0 : 1);
