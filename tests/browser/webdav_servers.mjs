// Real WebDAV servers for the page's tests, each on a free port of
// 127.0.0.1 with its own folder, started by the test and stopped at its end:
// Apache 2.4 with mod_dav (Debian's apache2, in the foreground with a
// configuration of its own, serving the page and the lists' folder from one
// origin, as docs/devices.md sets it up), `rclone serve webdav`, and a
// forwarding server in front of either that the tests use to break
// things: cut a request, change a file just before a write reaches the
// server, or answer a listing with something hostile.
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { sleep } from './harness.mjs';

const MODULES = '/usr/lib/apache2/modules';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      server.close(() => resolve(port));
    });
  });
}

async function answers(url, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      await fetch(url);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw new Error(url + ' never answered');
      await sleep(100);
    }
  }
}

// An htpasswd line Apache reads (SHA-1, base64).
const htpasswdLine = (user, password) =>
  user + ':{SHA}' + crypto.createHash('sha1').update(password).digest('base64') + '\n';

// Stops `child`: SIGTERM, and SIGKILL where it has not gone in 5 s.
function stopper(child) {
  let exited = false;
  const gone = new Promise((resolve) => child.on('exit', () => {
    exited = true;
    resolve();
  }));
  return async () => {
    if (!exited) child.kill('SIGTERM');
    await Promise.race([gone, sleep(5000)]);
    if (!exited) child.kill('SIGKILL');
    await gone.catch(() => {});
  };
}

// Apache serving `siteDir` at / and `folder` at /dav/ (a user and password
// asked for everything but a preflight). With `corsOrigin`, /dav/ lets that
// origin in (mod_headers); /plain/ serves the same folder without letting
// any other origin in.
// Resolves to {origin, stop(), setPassword(password)}.
export async function startApache({ work, siteDir, folder, user, password, corsOrigin }) {
  const dir = path.join(work, 'apache');
  fs.mkdirSync(dir, { recursive: true });
  const users = path.join(dir, 'users');
  fs.writeFileSync(users, htpasswdLine(user, password));
  const cors = corsOrigin ? `
    Header always set Access-Control-Allow-Origin "${corsOrigin}"
    Header always set Access-Control-Allow-Methods "GET, PUT, DELETE, MKCOL, MOVE, PROPFIND, OPTIONS"
    Header always set Access-Control-Allow-Headers "Authorization, Content-Type, Depth, Destination, Overwrite, If-Match, If-None-Match"
    Header always set Access-Control-Expose-Headers "ETag"
    Header always set Access-Control-Max-Age "600"` : '';
  const modules = ['mpm_event', 'authz_core', 'authz_user', 'authn_core', 'authn_file', 'auth_basic',
                   'alias', 'mime', 'dir', 'headers', 'dav', 'dav_fs'];
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    fs.writeFileSync(path.join(dir, 'httpd.conf'), `
ServerRoot "${dir}"
PidFile "${dir}/httpd.pid"
Listen 127.0.0.1:${port}
ServerName 127.0.0.1
${modules.map((m) => `LoadModule ${m}_module ${MODULES}/mod_${m}.so`).join('\n')}
ErrorLog "${dir}/error.log"
TypesConfig /etc/mime.types
AddType application/wasm .wasm
AddType application/manifest+json .webmanifest
DirectoryIndex index.html
DavLockDB "${dir}/locks"
DocumentRoot "${siteDir}"
<Directory "${siteDir}">
  Options None
  AllowOverride None
  Require all granted
</Directory>
Alias /dav/ "${folder}/"
Alias /plain/ "${folder}/"
<Directory "${folder}">
  Dav On
  Options None
  AllowOverride None
  AuthType Basic
  AuthName "Zelvora lists"
  AuthUserFile "${users}"
  <LimitExcept OPTIONS>
    Require valid-user
  </LimitExcept>
</Directory>
<Location /dav/>${cors}
</Location>
`);
    const child = spawn('/usr/sbin/apache2', ['-f', path.join(dir, 'httpd.conf'), '-DFOREGROUND'],
                        { stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '';
    child.stderr.on('data', (data) => { said += data; });
    const stop = stopper(child);
    const origin = 'http://127.0.0.1:' + port;
    try {
      await answers(origin + '/index.html', 5000);
      return {
        origin, stop,
        setPassword: (newPassword) => fs.writeFileSync(users, htpasswdLine(user, newPassword)),
      };
    } catch (error) {
      await stop();
      if (attempt === 3) throw new Error('Apache did not start: ' + said);
    }
  }
}

// `rclone serve webdav` over `folder` at /dav/, its directory cache short
// so that files the native trainer writes show at once. Resolves to
// {origin, stop(), setPassword(password)}.
export async function startRclone({ work, folder, user, password }) {
  const users = path.join(work, 'rclone-users');
  fs.writeFileSync(users, htpasswdLine(user, password));
  const child = spawn('rclone', ['serve', 'webdav', folder, '--addr', '127.0.0.1:0', '--baseurl', '/dav',
                                 '--htpasswd', users, '--dir-cache-time', '0s', '--config', '/dev/null'],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  const stop = stopper(child);
  let said = '';
  const origin = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('rclone did not start: ' + said)), 15000);
    child.stderr.on('data', (data) => {
      said += data;
      const found = /https?:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (found) {
        clearTimeout(timer);
        resolve('http://127.0.0.1:' + found[1]);
      }
    });
    child.on('exit', () => reject(new Error('rclone ended: ' + said)));
  }).catch(async (error) => {
    await stop();
    throw error;
  });
  return { origin, stop, setPassword: (newPassword) => fs.writeFileSync(users, htpasswdLine(user, newPassword)) };
}

// A server on a free port that forwards every request to `backend` (the
// page's files from `siteDir` when given, then only /dav/ is forwarded).
// Its `faults` decide what happens to a request to the folder (/dav/):
//   before(request): awaited before forwarding (to change a file on disk
//     just before a write arrives);
//   cut(request): true to break the connection once half the request's
//     body went to the server;
//   listing(request, body): what to answer a PROPFIND with, given the
//     server's answer;
//   hang(request): true to leave the request unanswered, the connection
//     open (a network that went away without a word);
//   offline: every request is cut unanswered.
// `seen` keeps {method, path, status} of every request to the folder.
export async function startForwarder({ backend, siteDir }) {
  const faults = { before: null, cut: null, listing: null, hang: null, offline: false };
  const seen = [];
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const forward = (request, headers, answered) => {
    const target = new URL(request.url, backend);
    // (The Host header stays the page's, as a reverse proxy passes it on:
    // a WebDAV server compares a move's Destination with it.)
    const onward = http.request(target, { method: request.method, headers }, answered);
    onward.on('error', () => request.socket.destroy());
    return onward;
  };
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://x');
    const toFolder = url.pathname.startsWith('/dav/');
    if (siteDir && !toFolder) {
      const file = path.join(siteDir, decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html');
      if (!file.startsWith(siteDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(fs.readFileSync(file));
      return;
    }
    if (!toFolder) {
      request.pipe(forward(request, request.headers, (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      }));
      return;
    }
    const entry = { method: request.method, path: decodeURIComponent(url.pathname), status: null };
    seen.push(entry);
    if (faults.offline) {
      request.socket.destroy();
      return;
    }
    if (faults.hang && faults.hang(entry)) {
      entry.status = 'hung';
      return;
    }
    if (faults.before) await faults.before(entry, request.headers);
    if (request.method === 'PROPFIND' && faults.listing) {
      const headers = { ...request.headers };
      delete headers['accept-encoding'];
      request.pipe(forward(request, headers, (answer) => {
        const pieces = [];
        answer.on('data', (data) => pieces.push(data));
        answer.on('end', () => {
          const body = faults.listing(entry, Buffer.concat(pieces).toString('utf8'));
          entry.status = answer.statusCode;
          const out = { ...answer.headers };
          delete out['content-length'];
          delete out['transfer-encoding'];
          response.writeHead(answer.statusCode, out);
          response.end(body);
        });
      }));
      return;
    }
    const onward = forward(request, request.headers, (answer) => {
      entry.status = answer.statusCode;
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    if (faults.cut && faults.cut(entry)) {
      // Half the body goes on, then both connections break.
      let sent = 0;
      const half = Math.floor(Number(request.headers['content-length'] || 0) / 2);
      request.on('data', (data) => {
        if (sent < half) onward.write(data.subarray(0, Math.min(data.length, half - sent)));
        sent += data.length;
      });
      setTimeout(() => {
        entry.status = 'cut';
        onward.destroy();
        request.socket.destroy();
      }, 300);
      return;
    }
    request.pipe(onward);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: 'http://127.0.0.1:' + server.address().port, faults, seen,
    stop: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}
