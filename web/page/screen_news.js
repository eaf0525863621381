// What changed on the trainer's screen, told to a screen reader through the
// live region #screen-news (a polite one: it waits until the reader is
// done): a new screen whole, row by row; a change of a few rows, those
// rows; typing at a prompt, the letters typed (the Russian ones as the
// screen shows them, in Russian). The program draws a screen in several steps, so what
// is told is what stands once it has been still for a moment.
'use strict';

(function (parts) {
  const $ = parts.$;
  const news = $('screen-news');
  const STILL_MS = 150;
  let before = null;
  let timer = null;

  const textOf = parts.screenText.textOf;

  // A line of the news: the runs' text, Russian marked as such.
  function line(runs) {
    const element = document.createElement('div');
    for (const run of runs) {
      const span = document.createElement('span');
      span.textContent = run.text;
      if (run.language === 'ru') span.lang = 'ru';
      element.append(span);
    }
    return element;
  }

  function tell(old, rows) {
    const changed = [];
    let shown = 0;
    rows.forEach((row, i) => {
      if (row) ++shown;
      if (textOf(old[i]) !== textOf(row)) changed.push(i);
    });
    if (changed.length === 0) return;
    const lines = [];
    const at = changed[0];
    if (changed.length === 1 && old[at] && rows[at]) {
      // One row changed where it stood: typing at a prompt tells what was
      // added (the prompt's own cursor after it); erasing, the row as it
      // is left.
      const was = textOf(old[at]);
      const now = textOf(rows[at]);
      let prefix = 0;
      while (prefix < was.length && prefix < now.length && was[prefix] === now[prefix]) ++prefix;
      let suffix = 0;
      while (suffix < was.length - prefix && suffix < now.length - prefix &&
             was[was.length - 1 - suffix] === now[now.length - 1 - suffix]) ++suffix;
      const added = now.slice(prefix, now.length - suffix).trim();
      const removed = was.slice(prefix, was.length - suffix).trim();
      if (!removed) {
        if (added) lines.push(line([{ text: added, language: /[\u0400-\u04ff]/.test(added) ? 'ru' : 'en' }]));
        if (lines.length) news.replaceChildren(...lines);
        return;
      }
    }
    const whole = changed.length * 2 > shown || old.every((row) => !row);
    rows.forEach((row, i) => {
      if (row && (whole || changed.includes(i))) lines.push(line(row.runs));
    });
    news.replaceChildren(...lines);
  }

  parts.screenNews = {
    // The screen went from `old` rows to `rows` (see screen_text.js).
    changed(old) {
      if (before === null) before = old;
      clearTimeout(timer);
      timer = setTimeout(() => {
        const from = before;
        before = null;
        tell(from, parts.screenText.rows);
      }, STILL_MS);
    },
  };
})(zelvoraParts);
