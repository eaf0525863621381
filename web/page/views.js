// The two views of the trainer's screen: its exact picture (the canvas)
// and its text (page/screen_text.js), which the page's layout picks by the
// room it has and the "Picture" / "Text" switch chooses. The text view
// follows what is active: where the screen's cursor is, else the rows that
// last changed; a new screen is shown from its top.
'use strict';

(function (parts) {
  const $ = parts.$;
  const view = $('screen-text');
  const button = $('view-switch');
  const isText = () => document.documentElement.classList.contains('text-view');

  // (Its words are index.html's, shown by the view's class.)
  function label() {
    button.setAttribute('aria-pressed', String(!isText()));
    button.title = isText() ? 'Show the screen as its exact picture' : 'Show the screen as text';
  }
  button.addEventListener('click', () => {
    zelvoraLayout.chooseView(!isText());
    label();
    parts.keys.focus();
  });
  window.addEventListener('resize', label);
  label();

  const textOf = parts.screenText.textOf;

  parts.followActiveRow = (old, rows, cursorRow) => {
    if (!isText()) return;
    const changed = [];
    rows.forEach((row, i) => { if (textOf(old[i]) !== textOf(row)) changed.push(i + 1); });
    const shown = rows.filter((row) => row).length;
    if (changed.length * 2 > shown) view.scrollTop = 0;
    const active = cursorRow || changed[changed.length - 1];
    const line = active && view.querySelector(`[data-row="${active}"]`);
    if (line) line.scrollIntoView({ block: 'nearest' });
  };
})(zelvoraParts);
