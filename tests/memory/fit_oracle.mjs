// The memory's fit against the reference optimiser: made-up learners'
// answers (tools/simulated_fit, which also fits them with this program's
// optimiser) fitted again by the FSRS project's own optimiser, fsrs-rs
// through its Node binding, and both sets of weights and the defaults
// judged by the binding's own evaluation on the answers held out. The fit
// must come within 2 % of the binding's in log loss and RMSE(bins), and
// beat the defaults; for a learner whose memory is the defaults' the
// defaults must be kept or the fit no worse.
//
// A run of the reference lands a few per cent better or worse in RMSE(bins)
// depending on the order its batches are drawn in (its seed), as the
// trainer's runs do; the binding's fit here is the median of three runs
// with different seeds, the trainer's the best of its three by the
// training loss (fsrs_optimizer.cpp).
//
// usage: node fit_oracle.mjs SIMULATED_FIT [--report SEEDS]
//   --report SEEDS: no checks; a table of SEEDS learners of each kind.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The binding is installed for this test alone, in the folder fit_oracle.sh
// names (it is no package of the page's).
const require = createRequire(join(process.env.ZELVORA_FSRS_ORACLE, 'node_modules'));
const { computeParameters, FSRSBinding, FSRSBindingItem, FSRSBindingReview } = require(
  '@open-spaced-repetition/binding',
);

const [tool, flag, count] = process.argv.slice(2);
const report = flag === '--report' ? Number(count) : 0;

// The answers as the reference's items, exactly as the trainer makes its
// fit's data: an item for every answer on a later day than the card's
// answer before, holding the card's answers up to it; the last fifth of
// the items, by time, held out.
function itemsOf(answersFile) {
  const cards = new Map();
  const items = [];
  for (const line of readFileSync(answersFile, 'utf8').trim().split('\n')) {
    const [card, day, right] = line.split('\t').map(Number);
    const rating = right ? 3 : 1;
    const known = cards.get(card);
    if (!known) {
      cards.set(card, { reviews: [[rating, 0]], last: day });
      continue;
    }
    const elapsed = Math.max(day - known.last, 0);
    known.reviews.push([rating, elapsed]);
    known.last = Math.max(known.last, day);
    if (elapsed > 0) items.push(known.reviews.slice());
  }
  const item = (reviews) =>
    new FSRSBindingItem(reviews.map(([r, t]) => new FSRSBindingReview(r, t)));
  const heldOut = Math.floor(items.length / 5);
  return {
    training: items.slice(0, items.length - heldOut).map(item),
    test: items.slice(items.length - heldOut).map(item),
  };
}

async function judge(learner) {
  const folder = mkdtempSync(join(tmpdir(), 'zelvora-oracle-'));
  try {
    execFileSync(tool, [...learner.args, folder]);
    const ours = JSON.parse(readFileSync(join(folder, 'fit.json'), 'utf8'));
    const { training, test } = itemsOf(join(folder, 'answers.tsv'));
    const evaluate = (weights) => new FSRSBinding(weights).evaluate(test);
    const started = Date.now();
    const runs = [];
    for (const seed of [2023, 2024, 2025]) {
      const weights = await computeParameters(training, {
        enableShortTerm: true,
        trainingConfig: { numEpochs: 5, batchSize: 512, seed, maxSeqLen: 256, learningRate: 0.04, gamma: 1 },
      });
      runs.push(evaluate(weights));
    }
    const theirSeconds = (Date.now() - started) / 1000 / runs.length;
    const median = (key) => runs.map((r) => r[key]).sort((a, b) => a - b)[1];
    return {
      name: learner.name,
      answers: ours.answers,
      source: ours.source,
      seconds: ours.seconds,
      theirSeconds,
      ours: evaluate(ours.weights),
      theirs: { logLoss: median('logLoss'), rmseBins: median('rmseBins') },
      defaults: evaluate(undefined),
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function line(r) {
  const f = (e) => `${e.logLoss.toFixed(4)} ${e.rmseBins.toFixed(4)}`;
  const ratio = (a, b) => (a / b).toFixed(3);
  return (
    `${r.name.padEnd(26)} ${String(r.answers).padStart(6)}  ours ${f(r.ours)}  ` +
    `reference ${f(r.theirs)}  defaults ${f(r.defaults)}  ` +
    `ratio ${ratio(r.ours.logLoss, r.theirs.logLoss)} ${ratio(r.ours.rmseBins, r.theirs.rmseBins)}  ` +
    `${r.source}  ${r.seconds.toFixed(2)} s / ${r.theirSeconds.toFixed(2)} s`
  );
}

const hard = (name, args) => ({ name, args, memory: 'hard' });
const learners = report
  ? Array.from({ length: report }, (_, i) => [
      hard(`hard, 60 days, seed ${i + 1}`, ['--days', '60', '--seed', `${i + 1}`]),
      hard(`hard, a year, seed ${i + 1}`, ['--days', '365', '--seed', `${i + 1}`]),
      {
        name: `default, a year, seed ${i + 1}`,
        args: ['--memory', 'default', '--days', '365', '--seed', `${i + 1}`],
        memory: 'default',
      },
    ]).flat()
  : [
      hard('hard, 60 days', ['--days', '60', '--seed', '1']),
      hard('hard, a year', ['--days', '365', '--seed', '1']),
      hard('hard, 100,000 answers', ['--answers', '100000', '--seed', '1']),
      {
        name: 'default memory, a year',
        args: ['--memory', 'default', '--days', '365', '--seed', '1'],
        memory: 'default',
      },
    ];

let failures = 0;
const fail = (r, what) => {
  console.log(`FAIL: ${r.name}: ${what}`);
  failures++;
};
for (const learner of learners) {
  const r = await judge(learner);
  console.log(line(r));
  if (report) continue;
  if (learner.memory === 'hard') {
    if (r.ours.logLoss > 1.02 * r.theirs.logLoss) fail(r, 'log loss more than 2 % above the reference');
    if (r.ours.rmseBins > 1.02 * r.theirs.rmseBins) fail(r, 'RMSE(bins) more than 2 % above the reference');
    if (!(r.ours.logLoss < r.defaults.logLoss && r.ours.rmseBins < r.defaults.rmseBins)) {
      fail(r, 'the fit does not beat the defaults');
    }
    if (r.source !== 'fitted') fail(r, 'the fitted weights are not the ones that schedule');
  } else if (
    r.source !== 'defaults' &&
    !(r.ours.logLoss <= r.defaults.logLoss && r.ours.rmseBins <= r.defaults.rmseBins)
  ) {
    fail(r, 'the fit is used and predicts worse than the defaults');
  }
}
if (failures) process.exit(1);
console.log(report ? 'report done' : 'the fit agrees with the reference optimiser');
