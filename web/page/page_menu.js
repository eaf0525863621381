// The page's own controls around the screen: on a phone (the key pad's
// layout) behind the "Menu" button, over the page; the instructions over
// the page there too. Back closes what was opened last (the menu or the
// instructions), as Esc does, and so does their own button. From the
// keyboard, Ctrl+M moves between the screen and the page's controls (Tab
// and Shift+Tab then go through them and back to the screen): the screen's
// field passes every other key, Tab too, to the trainer.
'use strict';

(function (parts) {
  const $ = parts.$;
  const root = document.documentElement;
  const menuButton = $('menu-button');
  const instructions = $('instructions');

  // ---- What is open over the page, closed by Back ---------------------------

  const opened = [];  // {name, close}, the last opened last
  function open(name, close) {
    opened.push({ name, close });
    history.pushState({ zelvora: name }, '');
  }
  // Closed from the page: its step of the history goes back too.
  function closeFromPage(name) {
    if (opened.length && opened[opened.length - 1].name === name) history.back();
  }
  window.addEventListener('popstate', () => {
    const top = opened.pop();
    if (top) top.close();
  });

  function setMenu(on) {
    root.classList.toggle('menu-open', on);
    menuButton.setAttribute('aria-expanded', String(on));
  }
  menuButton.addEventListener('click', () => {
    setMenu(true);
    open('menu', () => {
      setMenu(false);
      parts.keys.focus();
    });
    $('menu-close').focus();
  });
  $('menu-close').addEventListener('click', () => closeFromPage('menu'));
  // Without the pad the controls stand on the page, not in a menu.
  $('pad-switch').addEventListener('click', () => closeFromPage('menu'));

  instructions.addEventListener('toggle', () => {
    if (instructions.open) {
      open('instructions', () => {
        instructions.open = false;
        instructions.querySelector('summary').focus();
      });
    } else {
      closeFromPage('instructions');
    }
  });

  // ---- The keyboard's way out of the screen and back ------------------------

  const isCtrlM = (event) => event.ctrlKey && !event.altKey && !event.metaKey &&
                             (event.key === 'm' || event.key === 'M');
  // The page's controls a keyboard reaches, in the page's order.
  function reachable() {
    return Array.from(document.querySelectorAll('button, select, a[href], input, summary, [tabindex="0"]'))
      .filter((element) => element.id !== 'keys' && element.tabIndex >= 0 && !element.disabled &&
                           element.getClientRects().length > 0 && !element.closest('#screen-text'));
  }
  document.addEventListener('keydown', (event) => {
    if (isCtrlM(event)) {
      event.preventDefault();
      if (document.activeElement === parts.keys) {
        const first = reachable()[0];
        if (first) first.focus();
      } else {
        parts.keys.focus();
      }
    } else if (event.key === 'Escape' && document.activeElement !== parts.keys && opened.length) {
      event.preventDefault();
      history.back();
    }
  }, true);
})(zelvoraParts);
