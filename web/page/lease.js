// The one-page rule where the browser has no Web Locks (a page served over
// plain HTTP from another machine, where browsers leave navigator.locks
// out): a lease on the lists' folder in IndexedDB, which the page that
// holds it renews while it lives and gives up as it goes, and a
// BroadcastChannel on which the pages of this origin tell each other.
//
// A lease that has run out may belong to a page that is only slowed down
// (a tab in the background runs its timers rarely) or frozen (whose
// messages are still answered, though its timers stop): a page that wants
// it asks on the channel first, and waits on while the holder answers. A
// page that answered nothing for longer than a lease (it was stuck, or the
// browser brought it back from its history after it had given the lease
// up) finds its lease taken when it runs again: it has lost the folder
// (`lost`), and from then on `confirm`, which every store of the folder
// awaits, refuses, so that it never stores over the new holder's lists. A
// store is confirmed just before it starts and lasts far less than a
// lease, so no other page can take the lease meanwhile.
'use strict';

(function (parts) {
  const DATABASE = 'zelvora-page';
  const STORE = 'leases';
  const KEY = 'lists';
  const LEASE_MS = 10000;
  const RENEW_MS = 3000;
  const ANSWER_MS = 500;
  // Another page's own lease, told apart from this page's by a random name.
  const me = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(36)).join('');

  let database = null;
  function open() {
    database = database || new Promise((resolve, reject) => {
      const request = indexedDB.open(DATABASE, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    return database;
  }

  // `decide` sees the lease as stored (or undefined) in one transaction
  // and returns {value, write}: `write` a lease to store, null to remove
  // it, undefined to leave it. Resolves to `value` once written.
  function withLease(decide) {
    return open().then((db) => new Promise((resolve, reject) => {
      const transaction = db.transaction(STORE, 'readwrite');
      const leases = transaction.objectStore(STORE);
      let value;
      const read = leases.get(KEY);
      read.onsuccess = () => {
        const decided = decide(read.result);
        value = decided.value;
        if (decided.write) leases.put(decided.write, KEY);
        if (decided.write === null) leases.delete(KEY);
      };
      transaction.oncomplete = () => resolve(value);
      transaction.onerror = transaction.onabort = () => reject(transaction.error);
    }));
  }

  const fresh = () => ({ owner: me, until: Date.now() + LEASE_MS });

  // Takes the lease when it is free, this page's, run out, or given up by
  // `released` (a page that said so as it went, before its removal was
  // stored).
  const take = (released) => withLease((lease) => {
    const free = !lease || lease.owner === me || lease.until < Date.now() || lease.owner === released;
    return free ? { value: true, write: fresh() } : { value: false };
  });
  const peek = () => withLease((lease) => ({ value: lease }));

  const channel = window.BroadcastChannel ? new BroadcastChannel('zelvora-lists') : null;
  const tell = (message) => { if (channel) channel.postMessage(message); };
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  let state = 'waiting';  // then 'held', or 'lost'
  let handlers = null;
  let renewing = null;

  function lose() {
    if (state === 'lost') return;
    state = 'lost';
    clearInterval(renewing);
    handlers.lost();
  }

  // Renews this page's lease; false (and the folder lost) when another page
  // has taken it.
  function renew() {
    if (state !== 'held') return Promise.resolve(state !== 'lost');
    return withLease((lease) => (lease && lease.owner !== me ? { value: false } : { value: true, write: fresh() }))
      .then((mine) => {
        if (!mine) lose();
        return mine;
      });
  }

  let trying = false;
  let answered = false;
  async function tryToHold(released) {
    if (state !== 'waiting' || trying) return;
    trying = true;
    try {
      const lease = await peek();
      answered = false;
      if (lease && lease.owner !== me && lease.owner !== released && lease.until < Date.now()) {
        // Run out: its page may still be there, only slowed down.
        tell({ ask: me });
        await sleep(ANSWER_MS);
      }
      if (state === 'waiting' && !answered && await take(released)) {
        state = 'held';
        renewing = setInterval(() => renew().catch(() => {}), RENEW_MS);
        handlers.held();
      }
    } finally {
      trying = false;
    }
  }

  if (channel) {
    channel.onmessage = (event) => {
      const message = event.data || {};
      if (message.ask && state === 'held') {
        // Answered at once; renewed as soon as this page runs its timers
        // (the lease is not touched from here: a frozen page, which still
        // answers, could not finish a transaction, and would hold up the
        // asker's).
        tell({ held: message.ask });
        setTimeout(() => renew().catch(() => {}), 0);
      }
      if (message.held === me) answered = true;
      if (message.released && state === 'waiting') tryToHold(message.released).catch(() => {});
    };
  }
  // Given up as the page goes; taken up again if the browser brings the
  // page back from its history (or has lost it meanwhile).
  window.addEventListener('pagehide', () => {
    if (state !== 'held') return;
    withLease((lease) => ({ value: null, write: lease && lease.owner === me ? null : undefined }))
      .catch(() => {});
    tell({ released: me });
  });
  window.addEventListener('pageshow', (event) => {
    if (event.persisted && state === 'held') take().then((mine) => mine || lose(), lose);
  });
  // A page woken from being frozen finds out at once.
  document.addEventListener('resume', () => { renew().catch(() => {}); });

  parts.lease = {
    // Calls held() once the lease is this page's, waiting() first when it is
    // another page's, and lost() if another page takes it later.
    hold(given) {
      handlers = given;
      const attempt = () => tryToHold().catch(() => {});
      tryToHold().then(() => {
        if (state === 'waiting') {
          given.waiting();
          const retry = setInterval(() => {
            if (state === 'waiting') attempt(); else clearInterval(retry);
          }, RENEW_MS);
        }
      }, (error) => given.failed(error));
    },
    // Resolves once the lease is renewed for a store; rejects when the
    // folder is lost.
    confirm() {
      return renew().then((mine) => {
        if (!mine) throw new DOMException('another page of Zelvora has the lists now', 'InvalidStateError');
      });
    },
  };
})(zelvoraParts);
