// The page's link to its WebDAV folder: joining and leaving it, when the
// rounds of webdav_sync.js run (on joining and at each visit, when the page
// comes back to the front, a while after each store, every minute while it
// is shown, and sooner again after a failure), and what the page says of
// the folder below its buttons. The folder is the store's mirror, as a
// folder of the disk is, except that a store never waits for the network:
// the browser's copy is the page's, and the folder catches up with it.
'use strict';

(function(parts) {
const describe = parts.describe;
const say = parts.say;
const rounds = parts.webdavRound;
// Lists go a moment after the trainer stores them; answers alone (the
// history, which is sent whole) gather for a while first.
const QUIET_MS = 2000;
const ANSWERS_MS = 30000;
const STEADY_MS = 60000;
const RETRY_MS = [5000, 15000, 60000];
// The trainer starts once the first round at a visit is done, or after
// this long (a phone without the network), the round going on meanwhile.
const START_WAIT_MS = 4000;

// {folder, address, user, password}, or null.
let joined = null;
let lastInStep = null;
let problem = null;
let failures = 0;
// No round runs until the learner gives the password again.
let waitingForPassword = false;

let timer = null;
let timerAt = Infinity;
let running = null;
let again = false;

// The folder as the page shows it: its host and path, nothing more.
function shown(address) {
  const url = new URL(address);
  let path = url.pathname;
  try {
    path = decodeURIComponent(path);
  } catch (error) {
    // shown as it is
  }
  return url.host + path;
}
const clock = (date) => date.toTimeString().slice(0, 5);

// ---- What the page says ---------------------------------------------------

function describeLink() {
  const where = 'the WebDAV folder ' + shown(joined.address);
  if (waitingForPassword) {
    return 'Your lists are kept in this browser; to keep them in ' + where + ' too, give its ' +
        'password under "WebDAV folder". Nothing is lost meanwhile.';
  }
  if (!problem) {
    return 'Your lists are kept in this browser and in ' + where +
        (lastInStep ? ' (in step at ' + clock(lastInStep) + ').' : ' (joining).');
  }
  const since = ' at ' + clock(problem.at) + ' (' + problem.message + ')';
  if (problem.kind === 'unreachable') {
    return 'Your lists are kept in this browser; ' + where + ' did not answer' + since +
        ', and the changes go to it once it answers.';
  }
  return 'Your lists are kept in this browser; ' + where + ' could not be brought in step' + since +
      '. Nothing is lost: the page tries again.';
}

const mirror = {
  name: '',
  write() {
    if (!rounds.isOwnStore()) afterStore();
    return Promise.resolve();
  },
  describe: describeLink,
  problem: () => waitingForPassword || !!problem,
};

// What a round did that the learner should know, as lines.
function notable(report) {
  const lines = [];
  if (report.emptied) {
    lines.push(
        'The WebDAV folder holds none of the lists this page had from it: the page ' +
        'removed none of its own, and sent them to the folder again.');
  }
  for (const conflict of report.conflicts) {
    lines.push(
        conflict.name + ' changed both here and in the WebDAV folder: ' + conflict.name +
        ' is now the folder\'s version and ' + conflict.copy + ' this page\'s ' +
        '(zellist merge ' + conflict.name + ' ' + conflict.copy + ' joins them).');
  }
  if (report.changedMeanwhile.length) {
    lines.push(
        report.changedMeanwhile.join(', ') + ' changed in the WebDAV folder while the page ' +
        'was writing it: the page read it again and joined the two; nothing is lost.');
  }
  if (report.kept.length) {
    lines.push(
        report.kept.join(', ') + ': kept as it is here while the trainer works on it; ' +
        'the folder\'s version comes in once it is done.');
  }
  return lines;
}

// What rounds of their own told since the learner last asked for one,
// which the answer to the next request repeats (the line below the
// buttons shows only the last thing said).
let toldMeanwhile = [];
function tell(report) {
  const lines = notable(report);
  if (!lines.length) return;
  say(lines.join('\n'));
  toldMeanwhile = toldMeanwhile.concat(lines).slice(-10);
}

// ---- Rounds ----------------------------------------------------------------

function schedule(ms) {
  if (!joined || waitingForPassword) return;
  const at = Date.now() + ms;
  if (timer !== null && timerAt <= at) return;
  clearTimeout(timer);
  timerAt = at;
  timer = setTimeout(() => {
    timer = null;
    timerAt = Infinity;
    runRound().catch(() => {});
  }, ms);
}

function afterStore() {
  const changed = parts.webdavKnown.changedHere();
  if (changed.lists)
    schedule(QUIET_MS);
  else if (changed.histories)
    schedule(ANSWERS_MS);
}

// Runs a round now (or once the running one ends); resolves to its
// report, or rejects with what went wrong, which the page says too.
function runRound() {
  if (running) {
    again = true;
    return running;
  }
  const link = joined;
  running = rounds.round(link.folder, link.address)
                .then(
                    (report) => {
                      lastInStep = new Date();
                      problem = null;
                      failures = 0;
                      tell(report);
                      if (report.again) again = true;
                      return report;
                    },
                    (error) => {
                      if (joined !== link) throw error;
                      if (error.report) tell(error.report);
                      problem = {
                        kind: error.kind || 'failed',
                        message: error.kind ? error.message : describe(error),
                        at: new Date()
                      };
                      if (error.kind === 'refused') {
                        // A password taken back is not tried again and again: the page
                        // asks for it, and forgets the one it may have kept.
                        waitingForPassword = true;
                        link.password = '';
                        parts.webdavSettings.forgetPassword().catch(() => {});
                      }
                      failures += 1;
                      throw error;
                    })
                .finally(() => {
                  running = null;
                  parts.showStorage();
                  if (joined !== link) return;
                  if (again) {
                    again = false;
                    schedule(QUIET_MS);
                  } else if (problem) {
                    schedule(RETRY_MS[Math.min(failures, RETRY_MS.length) - 1]);
                  } else if (document.visibilityState === 'visible') {
                    schedule(STEADY_MS);
                  }
                });
  return running;
}

// Back at the front: fetch what changed. Sent to the back (a phone
// switching to another app): what is left to send goes now.
document.addEventListener('visibilitychange', () => {
  if (!joined) return;
  if (document.visibilityState === 'visible') {
    schedule(0);
  } else {
    const changed = parts.webdavKnown.changedHere();
    if (changed.lists || changed.histories) schedule(0);
  }
});
window.addEventListener('online', () => schedule(0));

// ---- Joining and leaving ------------------------------------------------------

function link(address, user, password) {
  joined = {folder: parts.webdav.webdavFolder(address, user, password), address, user, password};
  parts.webdavKnown.read(address);
  mirror.name = 'the WebDAV folder ' + shown(address);
  parts.store.mirror = mirror;
}

function unlink() {
  clearTimeout(timer);
  timer = null;
  timerAt = Infinity;
  joined = null;
  problem = null;
  lastInStep = null;
  waitingForPassword = false;
  if (parts.store.mirror === mirror) parts.store.mirror = null;
}

function summary(report) {
  const count = (list, what) => (list.length ? list.length + ' ' + what : null);
  const done = [
    count(report.taken, 'taken from it'), count(report.sent, 'sent to it'),
    count(report.merged, 'histories merged')
  ].filter((x) => x);
  const lines = [
    'Working on the WebDAV folder ' + shown(joined.address) + ': ' +
    (done.length ? done.join(', ') : 'already in step') + '.'
  ].concat(toldMeanwhile);
  toldMeanwhile = [];
  return lines.join('\n');
}

// The learner's join (from the settings): the folder must answer. A
// folder that is not there yet is made. What happened, as a line.
async function join(address, user, password) {
  const checked = parts.webdav.folderAddress(address);
  if (parts.store.mirror && parts.store.mirror !== mirror) {
    throw new Error(
        'the page works on the folder ' + parts.store.mirror.name + ' of this device: ' +
        'leave it first');
  }
  if (running) await running.catch(() => {});
  unlink();
  link(checked, user, password);
  try {
    let report;
    try {
      report = await runRound();
    } catch (error) {
      if (error.kind !== 'missing') throw error;
      await joined.folder.makeFolder('');
      report = await runRound();
    }
    return summary(report);
  } catch (error) {
    unlink();
    parts.showStorage();
    throw error;
  }
}

// At a visit, before the trainer starts: the folder of the last one,
// when the page kept what it needs (a server that asks for a password
// the learner did not have the page remember waits for it).
async function rejoin(settings) {
  if (parts.store.mirror) return;  // the folder of the disk, joined first
  link(settings.address, settings.user || '', settings.password || '');
  if (settings.needsPassword && !settings.password) {
    waitingForPassword = true;
    parts.showStorage();
    return;
  }
  const first = runRound().then((report) => say(summary(report)), () => {});
  await Promise.race([first, new Promise((resolve) => setTimeout(resolve, START_WAIT_MS))]);
  parts.showStorage();
}

// The password given again, for the folder linked.
async function givePassword(user, password) {
  if (!joined) throw new Error('no WebDAV folder is used');
  if (running) await running.catch(() => {});
  const address = joined.address;
  unlink();
  link(address, user, password);
  return summary(await runRound());
}

async function leave() {
  if (running) await running.catch(() => {});
  unlink();
  parts.webdavKnown.forget();
  await parts.store.sync().catch(() => {});
  parts.showStorage();
}

parts.webdavLink = {
  join,
  rejoin,
  leave,
  givePassword,
  // (A round that began before the learner asked may have missed what
  // was just changed: one more follows it.)
  async syncNow() {
    if (running) await running.catch(() => {});
    return summary(await runRound());
  },
  current: () =>
      (joined ? {
        address: joined.address,
        shown: shown(joined.address),
        user: joined.user,
        waitingForPassword
      } :
                null),
};
})(zelvoraParts);
