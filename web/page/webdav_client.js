// Speaking WebDAV to one folder of a server with the browser's fetch: its
// listing (PROPFIND), reading a file, writing one that never replaces a
// version it did not know of, removing one, making the history folder.
// The server's answers are data: a listing's size and number of entries are
// bounded and it is refused with a DTD (entities), names are taken only
// when they are plain names inside the folder, and a file's size is
// bounded. The address is HTTPS (plain HTTP only on this machine's loopback,
// for tests), never holds the user name or password, and is the only thing
// of the folder the page ever shows.
'use strict';

(function(parts) {
const MOST_LISTING_BYTES = 4 * 1024 * 1024;
const MOST_ENTRIES = 5000;
const MOST_FILE_BYTES = 16 * 1024 * 1024;
// How long the page waits for a server: for its answer to begin (longer
// for a larger upload, counted at 32 KB a second), and then between two
// pieces of it. A connection that died without a word ends so.
const WAIT_MS = 30000;
// A new name is put in place by the server at once or not at all; the
// temporary one beside it is hidden from every reader of the folder.
const TEMPORARY = () => '.zelvora-' + Math.random().toString(16).slice(2, 10) + '.tmp';

// What went wrong, as the page tells it: `kind` is 'unreachable' (no
// answer: offline, the server down, or the server refusing this page's
// origin, which a browser does not tell apart), 'refused' (401 or 403),
// 'changed' (412: the file is not the version the page knew), 'missing'
// (no such folder), 'hostile' (an answer the page does not take) or
// 'failed' (any other).
class WebdavError extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

const LOOPBACK = /^(127\.\d+\.\d+\.\d+|\[::1\]|localhost)$/;

// The folder's address as the page uses it (ending in "/"), or a refusal
// that says why.
function folderAddress(text) {
  let url;
  try {
    url = new URL(String(text).trim());
  } catch (error) {
    throw new WebdavError('failed', 'that is not a web address');
  }
  if (url.username || url.password) {
    throw new WebdavError(
        'failed',
        'give the user name and password in their own fields, ' +
            'not in the address');
  }
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && LOOPBACK.test(url.hostname))) {
    throw new WebdavError('failed', 'the address must begin with https://');
  }
  if (url.search || url.hash) throw new WebdavError('failed', 'the address must not hold ? or #');
  if (!url.pathname.endsWith('/')) url.pathname += '/';
  return url.href;
}

// A name the server lists, taken only when the native programs would take
// it as a file of the folder: no separator, not "." or "..", no control
// characters, not hidden, and of a length a file system keeps.
function plainName(name) {
  return name.length > 0 && new TextEncoder().encode(name).length <= 255 &&
      !/[/\\\x00-\x1f\x7f]/.test(name) && !name.startsWith('.');
}

// Versions as servers give them: Apache marks the version of a file
// changed in the last second weak (W/), and strong a second later, the
// same tag otherwise; the page compares them without the mark.
const version = (tag) => (tag ? tag.trim().replace(/^W\//, '') : null);

// The body of `response`, at most `most` bytes (the rest is refused, not
// read).
async function boundedBody(response, most, what) {
  const length = Number(response.headers.get('Content-Length'));
  if (length > most) throw new WebdavError('hostile', what + ' is larger than ' + most + ' bytes');
  if (!response.body) return new Uint8Array(0);
  const reader = response.body.getReader();
  const pieces = [];
  let size = 0;
  let idle = null;
  const next = () => {
    clearTimeout(idle);
    idle = setTimeout(() => response.stop.abort(), WAIT_MS);
    return reader.read();
  };
  try {
    for (let step = await next(); !step.done; step = await next()) {
      size += step.value.length;
      if (size > most) {
        reader.cancel().catch(() => {});
        throw new WebdavError('hostile', what + ' is larger than ' + most + ' bytes');
      }
      pieces.push(step.value);
    }
  } catch (error) {
    if (error instanceof WebdavError) throw error;
    throw new WebdavError('unreachable', 'the server stopped in the middle of its answer');
  } finally {
    clearTimeout(idle);
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole;
}

// The files and folders of a PROPFIND answer for the folder `base` (its
// own entry left out): name -> {folder, version, size}.
function readListing(bytes, base) {
  const text = new TextDecoder().decode(bytes);
  if (/<!DOCTYPE|<!ENTITY/i.test(text)) {
    throw new WebdavError('hostile', 'the folder\'s listing declares entities');
  }
  const xml = new DOMParser().parseFromString(text, 'application/xml');
  if (xml.getElementsByTagName('parsererror').length > 0 || !xml.documentElement ||
      xml.documentElement.namespaceURI !== 'DAV:' ||
      xml.documentElement.localName !== 'multistatus') {
    throw new WebdavError('hostile', 'the folder\'s listing is not a WebDAV answer');
  }
  const responses = xml.getElementsByTagNameNS('DAV:', 'response');
  if (responses.length > MOST_ENTRIES) {
    throw new WebdavError('hostile', 'the folder lists more than ' + MOST_ENTRIES + ' entries');
  }
  const baseUrl = new URL(base);
  // Paths are compared decoded: servers escape names their own way (a
  // space, brackets, the case of the digits), which must not hide a file.
  const decoded = (text) => {
    try {
      return decodeURIComponent(text);
    } catch (error) {
      return null;
    }
  };
  const basePath = decoded(baseUrl.pathname);
  const entries = new Map();
  for (const response of Array.from(responses)) {
    const href = response.getElementsByTagNameNS('DAV:', 'href')[0];
    if (!href) continue;
    let url;
    try {
      url = new URL(href.textContent.trim(), baseUrl);
    } catch (error) {
      continue;
    }
    const where = decoded(url.pathname);
    if (url.origin !== baseUrl.origin || where === null || !where.startsWith(basePath)) continue;
    let name = where.slice(basePath.length);
    const isFolderHref = name.endsWith('/');
    if (isFolderHref) name = name.slice(0, -1);
    if (name === '' || !plainName(name) || entries.has(name)) continue;
    // Only the properties the server says it has (status 200).
    let type = null;
    let tag = null;
    let size = null;
    for (const propstat of Array.from(response.getElementsByTagNameNS('DAV:', 'propstat'))) {
      const status = propstat.getElementsByTagNameNS('DAV:', 'status')[0];
      if (status && !/ 2\d\d /.test(status.textContent + ' ')) continue;
      const resourceType = propstat.getElementsByTagNameNS('DAV:', 'resourcetype')[0];
      if (resourceType) type = Array.from(resourceType.children).map((e) => e.localName);
      const etag = propstat.getElementsByTagNameNS('DAV:', 'getetag')[0];
      if (etag && etag.textContent.trim()) tag = version(etag.textContent);
      const length = propstat.getElementsByTagNameNS('DAV:', 'getcontentlength')[0];
      if (length && /^\d+$/.test(length.textContent.trim()))
        size = Number(length.textContent.trim());
    }
    // A collection is a folder; a resource of any other kind than a
    // plain one (a redirect reference, say) is not a file to the page.
    const folder = !!type && type.length === 1 && type[0] === 'collection';
    if (!folder && ((type && type.length > 0) || isFolderHref)) continue;
    entries.set(name, {folder, version: tag, size});
  }
  return entries;
}

const encodeName = (name) => name.split('/').map(encodeURIComponent).join('/');

// One WebDAV folder: `address` from folderAddress, `user` and `password`
// for the server's Basic authentication (or both empty).
function webdavFolder(address, user, password) {
  const authorization = user || password ? 'Basic ' +
          btoa(String.fromCharCode.apply(null, new TextEncoder().encode(user + ':' + password))) :
                                           null;
  // Whether the server keeps to If-Match and If-None-Match (found once,
  // by probe): otherwise a write goes through a temporary name.
  let conditional = null;

  // Cookies are not sent (the page authenticates itself); nothing comes
  // from or goes into the HTTP cache; a redirect is not followed, since
  // the page would send its password wherever it led.
  async function request(method, name, headers, body) {
    const all = Object.assign({}, headers);
    if (authorization) all.Authorization = authorization;
    const stop = new AbortController();
    const waitMs = WAIT_MS + (body ? body.length : 0) / 32;
    const timer = setTimeout(() => stop.abort(), waitMs);
    let response;
    try {
      response = await fetch(address + encodeName(name), {
        method,
        headers: all,
        body,
        credentials: 'omit',
        cache: 'no-store',
        redirect: 'manual',
        signal: stop.signal,
      });
    } catch (error) {
      throw new WebdavError(
          'unreachable',
          stop.signal.aborted ?
              'the server did not answer in ' + Math.round(waitMs / 1000) + ' s' :
              'the server did not answer, or does not let this page in (cross-origin)');
    } finally {
      clearTimeout(timer);
    }
    response.stop = stop;
    if (response.type === 'opaqueredirect' || (response.status >= 300 && response.status < 400)) {
      throw new WebdavError(
          'failed',
          'the server sends this address elsewhere (give the ' +
              'folder\'s address as the server names it)');
    }
    if (response.status === 401 || response.status === 403) {
      throw new WebdavError(
          'refused', 'the server refused the user name or password (' + response.status + ')');
    }
    if (response.status === 412) throw new WebdavError('changed', name + ' changed on the server');
    return response;
  }

  const unexpected = (response, what) => new WebdavError(
      'failed', what + ': the server answered ' + response.status + ' ' + response.statusText);

  const LISTING = '<?xml version="1.0" encoding="utf-8"?><D:propfind xmlns:D="DAV:"><D:prop>' +
      '<D:resourcetype/><D:getetag/><D:getcontentlength/></D:prop></D:propfind>';

  return {
    address,

    // The folder `sub` (a name inside, or ''): its entries, or null when
    // it does not exist.
    async list(sub) {
      const where = sub ? sub + '/' : '';
      const response = await request(
          'PROPFIND', where, {
            Depth: '1',
            'Content-Type': 'application/xml; charset=utf-8',
          },
          LISTING);
      if (response.status === 404) return null;
      if (response.status !== 207) throw unexpected(response, 'listing the folder');
      return readListing(
          await boundedBody(response, MOST_LISTING_BYTES, 'the folder\'s listing'),
          address + encodeName(where));
    },

    // {bytes, version} of the file, or null when there is none.
    async read(name) {
      const response = await request('GET', name, {});
      if (response.status === 404) return null;
      if (response.status !== 200) throw unexpected(response, 'reading ' + name);
      const bytes = await boundedBody(response, MOST_FILE_BYTES, name);
      return {bytes, version: version(response.headers.get('ETag'))};
    },

    // Writes `bytes` as `name`, only over the version `known` (null: only
    // where there is no such file); 'changed' when the server holds
    // another. Resolves to the new version, or null where the server does
    // not tell it.
    async write(name, bytes, known) {
      if (conditional === null) conditional = await this.keepsConditions();
      if (conditional) {
        const response =
            await request('PUT', name, known ? {'If-Match': known} : {'If-None-Match': '*'}, bytes);
        if (!response.ok) throw unexpected(response, 'writing ' + name);
        return version(response.headers.get('ETag'));
      }
      // A server that overlooks the conditions may also leave a file half
      // written when the connection breaks: the bytes go to a temporary
      // name, the version is checked, and the file is moved into place
      // (a new name never over a file that came meanwhile).
      const slash = name.lastIndexOf('/');
      const temporary = name.slice(0, slash + 1) + TEMPORARY();
      const put = await request('PUT', temporary, {}, bytes);
      if (!put.ok) throw unexpected(put, 'writing ' + name);
      try {
        if (known) {
          const there = await this.look(name);
          if (!there || there.version !== known)
            throw new WebdavError('changed', name + ' changed on the server');
        }
        const moved = await request('MOVE', temporary, {
          Destination: address + encodeName(name),
          Overwrite: known ? 'T' : 'F',
        });
        if (!moved.ok) throw unexpected(moved, 'writing ' + name);
      } catch (error) {
        await request('DELETE', temporary, {}).catch(() => {});
        throw error;
      }
      return null;
    },

    // {version, size} of the file `name` as the server has it now, or
    // null when there is none.
    async look(name) {
      const response = await request(
          'PROPFIND', name, {
            Depth: '0',
            'Content-Type': 'application/xml; charset=utf-8',
          },
          LISTING);
      if (response.status === 404) return null;
      if (response.status !== 207) throw unexpected(response, 'looking at ' + name);
      const slash = name.lastIndexOf('/');
      const entries = readListing(
          await boundedBody(response, MOST_LISTING_BYTES, 'the answer for ' + name),
          address + encodeName(name.slice(0, slash + 1)));
      const entry = entries.get(name.slice(slash + 1));
      if (!entry || entry.folder)
        throw new WebdavError(
            'hostile', 'the server\'s answer for ' + name + ' is not of that file');
      return entry;
    },

    // Removes `name`, only when it is the version `known`.
    async remove(name, known) {
      if (conditional === null) conditional = await this.keepsConditions();
      if (!conditional) {
        const there = await this.look(name);
        if (there && there.version !== known)
          throw new WebdavError('changed', name + ' changed on the server');
      }
      const response = await request('DELETE', name, conditional ? {'If-Match': known} : {});
      if (!response.ok && response.status !== 404) throw unexpected(response, 'removing ' + name);
    },

    // Makes the folder `name` inside (or, with '', the folder itself).
    async makeFolder(name) {
      const response = await request('MKCOL', name ? name + '/' : '', {});
      // 405: it is there already.
      if (!response.ok && response.status !== 405) throw unexpected(response, 'making ' + name);
    },

    // Whether the server keeps to a write's conditions: a write that
    // asks for a version no file has must be refused.
    async keepsConditions() {
      const probe = TEMPORARY();
      let response;
      try {
        response = await request('PUT', probe, {'If-Match': '"zelvora-no-such-version"'}, 'probe');
      } catch (error) {
        if (error.kind === 'changed') return true;
        throw error;
      }
      if (response.ok) await request('DELETE', probe, {}).catch(() => {});
      return false;
    },
  };
}

parts.webdav = {
  WebdavError,
  folderAddress,
  webdavFolder,
  readListing
};
})(zelvoraParts);
