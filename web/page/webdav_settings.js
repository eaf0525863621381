// The "WebDAV folder" button and its form: the folder's address, and where
// the server asks, a user name and an (app) password. The address is kept
// on this device so that the next visit joins the folder again; the user
// name and password only when the learner ticks "Remember", in this site's
// own storage in the browser (IndexedDB), never in the address, a log or
// the page's text, and they are forgotten when the learner leaves the
// folder, asks the page to forget them, or the server refuses them.
'use strict';

(function(parts) {
const $ = parts.$;
const say = parts.say;
const describe = parts.describe;
const link = parts.webdavLink;
const button = $('webdav');
if (!button) return;

const kept = parts.keptValue('zelvora-webdav', 'settings', 'folder');
const keep = kept.keep;

async function forgetPassword() {
  const settings = await kept.read();
  if (!settings || !settings.password) return;
  await keep({address: settings.address, needsPassword: true});
}

// ---- The form ---------------------------------------------------------------

const dialog = document.createElement('dialog');
dialog.id = 'webdav-dialog';
dialog.setAttribute('aria-label', 'WebDAV folder');
const form = document.createElement('form');
form.method = 'dialog';
// The page checks the address itself, and says what is wrong with it.
form.noValidate = true;
dialog.appendChild(form);

function element(tag, properties, children) {
  const made = Object.assign(document.createElement(tag), properties || {});
  for (const child of children || []) made.append(child);
  return made;
}
function field(label, properties) {
  const input = element('input', properties);
  form.append(element('label', {}, [label, input]));
  return input;
}
form.append(element('p', {
  textContent: 'Keep your lists and answers in a WebDAV folder (Nextcloud, ownCloud, Apache, ' +
      'rclone, a NAS) that your other devices use too.',
}));
const address = field('Folder\'s address', {
  name: 'address',
  type: 'url',
  autocomplete: 'url',
  spellcheck: false,
  placeholder: 'https://cloud.example.org/remote.php/dav/files/NAME/Zelvora/',
});
const user = field('User name', {
  name: 'username',
  autocomplete: 'username',
  autocapitalize: 'off',
  spellcheck: false,
});
const password =
    field('App password', {name: 'password', type: 'password', autocomplete: 'current-password'});
const remember = element('input', {type: 'checkbox', name: 'remember'});
form.append(element(
    'label', {className: 'check'},
    [remember, ' Remember the user name and password on this device']));
const said = element('p', {id: 'webdav-said', role: 'status'});
const choices = element('div', {className: 'choices'});
const choice = (text, value) => {
  const made = element('button', {type: 'submit', value, textContent: text});
  choices.append(made);
  return made;
};
const joinButton = choice('Join', 'join');
const syncButton = choice('Sync now', 'sync');
const forgetButton = choice('Forget the password', 'forget');
const leaveButton = choice('Leave the folder', 'leave');
choice('Close', 'close');
form.append(choices, said);
document.body.appendChild(dialog);

const style = document.createElement('style');
style.textContent =
    '#webdav-dialog { max-width: min(34em, 92vw); background: #202020; color: #d8d8d8; ' +
    'border: 1px solid #5555ff; }' +
    '#webdav-dialog label { display: block; margin: 8px 0; }' +
    '#webdav-dialog input:not([type=checkbox]) { display: block; width: 100%; box-sizing: border-box; ' +
    'font: inherit; padding: 6px; }' +
    '#webdav-dialog .choices { display: flex; flex-wrap: wrap; gap: 8px; }' +
    '#webdav-dialog button { font: inherit; padding: 6px 10px; }' +
    '#webdav-said { white-space: pre-wrap; }' +
    '#webdav-said.problem { color: #ffb0a0; }';
document.head.appendChild(style);

function showState() {
  const current = link.current();
  button.textContent = current ? 'WebDAV: ' + new URL(current.address).host : 'WebDAV folder';
  address.readOnly = !!current;
  if (current) address.value = current.address;
  if (current && current.user && !user.value) user.value = current.user;
  joinButton.textContent = current ? 'Give the password' : 'Join';
  joinButton.hidden = !!current && !current.waitingForPassword;
  syncButton.hidden = leaveButton.hidden = !current;
  forgetButton.hidden = !current;
}

function tellInForm(text, problem) {
  said.textContent = text;
  said.classList.toggle('problem', !!problem);
}

// The password leaves the form as soon as the page has it.
function clearSecrets() {
  password.value = '';
}

async function act(what) {
  const current = link.current();
  if (what === 'join' && !current) {
    const message = await link.join(address.value, user.value.trim(), password.value);
    const given = !!(user.value.trim() || password.value);
    await keep(
        remember.checked && given ?
            {address: link.current().address, user: user.value.trim(), password: password.value} :
            {address: link.current().address, needsPassword: given});
    return message;
  }
  if (what === 'join') {
    const message = await link.givePassword(user.value.trim(), password.value);
    if (remember.checked)
      await keep({address: current.address, user: user.value.trim(), password: password.value});
    return message;
  }
  if (what === 'sync') return link.syncNow();
  if (what === 'forget') {
    await forgetPassword();
    return 'The page keeps no password for ' + current.shown +
        ' now; it asks for it at the next visit.';
  }
  if (what === 'leave') {
    await link.leave();
    await keep(null);
    user.value = '';
    return 'The lists are kept in this browser only; the WebDAV folder keeps what it has.';
  }
  return null;
}

form.addEventListener('submit', (event) => {
  // (Enter in a field submits with the first button, which may be hidden.)
  const pressed = event.submitter && !event.submitter.hidden ? event.submitter : null;
  const what = pressed ? pressed.value : joinButton.hidden ? 'none' : 'join';
  event.preventDefault();
  if (what === 'close') {
    dialog.close();
    parts.keys.focus();
    return;
  }
  if (what === 'none') return;
  tellInForm('…');
  for (const each of choices.children) each.disabled = true;
  const joinedBefore = !!link.current();
  const done = (text, problem) => {
    if (what === 'join' || what === 'leave') clearSecrets();
    for (const each of choices.children) each.disabled = false;
    showState();
    parts.showStorage();
    if (text) tellInForm(text, problem);
    if (text && !problem) say(text);
  };
  parts.listsIn.then(() => act(what)).then((text) => done(text, false), (error) => {
    const reason = error.message || describe(error);
    done(what === 'join' && !joinedBefore ? 'No WebDAV folder joined: ' + reason : reason, true);
  });
});
dialog.addEventListener('close', () => {
  clearSecrets();
  tellInForm('');
  parts.keys.focus();
});

button.hidden = false;
button.addEventListener('click', () => {
  showState();
  dialog.showModal();
});

// Before the trainer starts: the folder of the last visit, asked for at
// once, beside the reading of the lists' folder.
const settingsAtStart = kept.read().catch(() => null);
parts.rejoinWebdav = async () => {
  const settings = await settingsAtStart;
  if (!settings || !settings.address) return;
  await link.rejoin(settings);
  showState();
};
parts.webdavSettings = {forgetPassword};
})(zelvoraParts);
