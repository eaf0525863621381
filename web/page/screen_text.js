// The trainer's screen as text (the program gives its 80 x 25 cells, each
// glyph as its letter and each framed panel as a frame): the screen's
// accessible form, which a screen reader reads row by row, and on a small
// screen the view the learner reads in place of the picture. Each row that
// holds anything is a line of the element #screen-text, without the frames
// and the blanks around it, in the screen's colours; Russian words are
// marked lang="ru", so that a screen reader says them in Russian; each
// shown choice ("<1> test yourself?", "Press <Esc> to continue.") is a
// button that gives its key. What changed is told to screen_news.js.
'use strict';

(function (parts) {
  const $ = parts.$;
  const ROWS = 25;
  const COLUMNS = 80;
  const view = $('screen-text');

  // ---- The screen's rows --------------------------------------------------

  // A cell as the program packs it: the character, then its colours.
  const cellOf = (word) => ({ ch: String.fromCodePoint(word & 0x1FFFFF), fg: (word >>> 21) & 15,
                              bg: (word >>> 25) & 15 });
  const isFrame = (ch) => ch >= '\u2500' && ch <= '\u259f';
  const isCyrillic = (ch) => ch >= '\u0400' && ch <= '\u04ff';
  const isLatin = (ch) => /[A-Za-z]/.test(ch);

  // The keys the screen's prompts name, as keydown names them.
  const KEYS = { Esc: 'Escape', Enter: 'Enter' };
  for (let n = 1; n <= 9; ++n) KEYS[String(n)] = String(n);
  for (let n = 1; n <= 10; ++n) KEYS['F' + n] = 'F' + n;

  // The choices a row shows: each "<KEY>" with the words after it, up to the
  // next one or the row's end, as columns [from, to) and the key.
  function choicesIn(text) {
    const found = [];
    const pattern = /<(Esc|Enter|F10|F[1-9]|[1-9])>/g;
    for (let match; (match = pattern.exec(text)) !== null;) {
      found.push({ key: KEYS[match[1]], from: match.index });
    }
    const end = text.replace(/\s+$/, '').length;
    found.forEach((choice, i) => { choice.to = i + 1 < found.length ? found[i + 1].from : end; });
    return found;
  }

  // A row as runs of one colour, one language and one choice, framed
  // panels left out, blanks at its ends trimmed and long runs of blanks
  // inside shortened (the view wraps its lines on a narrow screen). The
  // cursor, where it is on the row, stays a cell of its own.
  function runsOf(cells, cursorColumn) {
    const text = cells.map((cell) => cell.ch).join('');
    const choices = choicesIn(text);
    const blank = (i) => cells[i].ch === ' ' || isFrame(cells[i].ch);
    let first = 0;
    let last = COLUMNS - 1;
    while (first <= last && blank(first) && first !== cursorColumn) ++first;
    while (last >= first && blank(last) && last !== cursorColumn) --last;
    const runs = [];
    let blanks = 0;
    for (let i = first; i <= last; ++i) {
      const cell = cells[i];
      const ch = blank(i) ? ' ' : cell.ch;
      blanks = ch === ' ' ? blanks + 1 : 0;
      if (blanks > 3 && i !== cursorColumn) continue;
      // Russian letters make a Russian run; blanks, digits and signs go
      // with the letters before them, so that "<4> " before a Russian word
      // is not said in Russian.
      const language = isCyrillic(ch) ? 'ru' : isLatin(ch) ? null : undefined;
      const choice = choices.find((c) => i >= c.from && i < c.to) || null;
      const cursor = i === cursorColumn;
      const previous = runs[runs.length - 1];
      if (previous && previous.fg === cell.fg && previous.bg === cell.bg && previous.choice === choice &&
          !cursor && !previous.cursor && (language === undefined || previous.language === language)) {
        previous.text += ch;
      } else {
        runs.push({ text: ch, fg: cell.fg, bg: cell.bg, choice, cursor, language: language || null });
      }
    }
    // What follows a Russian word's last letter (blanks, a row of dots) is
    // not Russian.
    for (let r = 0; r < runs.length; ++r) {
      const run = runs[r];
      const tail = run.language === 'ru' ? run.text.match(/[^\u0400-\u04ff]+$/) : null;
      if (!tail) continue;
      run.text = run.text.slice(0, tail.index);
      runs.splice(r + 1, 0, Object.assign({}, run, { text: tail[0], language: null, cursor: false }));
    }
    return { text, runs, choices };
  }

  // ---- The element --------------------------------------------------------

  // The view's background: the one most of the rows' text stands on (a
  // panel's, not the screen's around it).
  let background = 0;
  let pending = null;

  function rowElement(row, number, afterGap) {
    const line = document.createElement('div');
    line.className = 'row' + (afterGap ? ' after-gap' : '') + (row.choices.length ? ' with-choice' : '');
    line.dataset.row = String(number);
    let holder = null;
    let holderChoice = null;
    for (const run of row.runs) {
      if (run.choice !== holderChoice || !holder) {
        holderChoice = run.choice;
        if (run.choice) {
          holder = document.createElement('button');
          holder.type = 'button';
          holder.tabIndex = -1;
          holder.className = 'choice';
          holder.dataset.key = run.choice.key;
          line.append(holder);
        } else {
          holder = line;
        }
      }
      const span = document.createElement('span');
      span.textContent = run.text;
      span.className = 'fg' + run.fg + (run.bg !== background ? ' bg' + run.bg : '') +
                       (run.cursor ? ' cursor' : '');
      if (run.language === 'ru') span.lang = 'ru';
      holder.append(span);
    }
    return line;
  }

  const screenText = {
    rows: [],        // per row: {text, runs, choices}, or null when blank
    cursorRow: 0,

    // The program's cells (see host/browser/browser_presenter.cpp), shown
    // when the browser next paints: the program goes on meanwhile, and of
    // several screens before a paint only the last is built.
    show(words, cursorRow, cursorColumn) {
      const first = pending === null;
      pending = { words: words.slice(), cursorRow, cursorColumn };
      if (first) requestAnimationFrame(screenText.build);
    },

    // The element from the cells last given (and what changed, told).
    build() {
      if (pending === null) return;
      const words = pending.words;
      const cursorRow = pending.cursorRow;
      const cursorColumn = pending.cursorColumn;
      pending = null;
      const counts = new Array(16).fill(0);
      const rows = [];
      for (let r = 0; r < ROWS; ++r) {
        const cells = [];
        for (let c = 0; c < COLUMNS; ++c) cells.push(cellOf(words[r * COLUMNS + c]));
        const row = runsOf(cells, r + 1 === cursorRow ? cursorColumn - 1 : -1);
        for (const run of row.runs) counts[run.bg] += run.text.length;
        rows.push(row.runs.length ? row : null);
      }
      background = counts.indexOf(Math.max(...counts));
      const previous = screenText.rows;
      screenText.rows = rows;
      screenText.cursorRow = cursorRow;
      const lines = [];
      let gap = false;
      rows.forEach((row, i) => {
        if (!row) {
          gap = lines.length > 0;
          return;
        }
        lines.push(rowElement(row, i + 1, gap));
        gap = false;
      });
      view.className = 'bg' + background;
      view.replaceChildren(...lines);
      if (parts.screenNews) parts.screenNews.changed(previous, rows, cursorRow);
      if (parts.followActiveRow) parts.followActiveRow(previous, rows, cursorRow);
    },

    // The key of the choice shown at the screen's cell (1-based), or null.
    choiceAt(row, column) {
      const shown = screenText.rows[row - 1];
      const choice = shown && shown.choices.find((c) => column - 1 >= c.from && column - 1 < c.to);
      return choice ? choice.key : null;
    },

    // The text of one of `rows` (null: blank) as the view shows it.
    textOf(row) {
      return row ? row.runs.map((run) => run.text).join('') : '';
    },
  };

  parts.screenText = screenText;
})(zelvoraParts);
