// The program itself: instantiated from what index.html has been compiling
// since the page began, given the page's address as its command line, and
// kept for use offline by the service worker.
'use strict';

(function (parts) {
  const describe = parts.describe;
  const fromPage = parts.fromPage;
  const say = parts.say;
  if (window.zelvoraProgram) {
    // The program that index.html has been compiling since the page began.
    Module.instantiateWasm = (imports, receiveInstance) => {
      let compiled = null;
      zelvoraProgram.then((module) => {
        compiled = module;
        return WebAssembly.instantiate(module, imports);
      }).then((instance) => receiveInstance(instance, compiled), (error) => {
        zelvoraParts.page.ended(1, 'the program could not be loaded (' + describe(error) + ')');
      });
      return {};
    };
  }

  // The page's address as the program's command line: index.html?review
  // (or ?progress) with &list=NAME for each list, &new=N and &retention=R,
  // as the command-line options; ?seed=N fixes the draw of the test's
  // questions.
  const asked = new URLSearchParams(location.search);
  const commandLine = [];
  const seed = asked.get('seed');
  if (seed !== null && /^[0-9]{1,9}$/.test(seed)) commandLine.push('--seed', seed);
  for (const option of ['review', 'progress']) {
    if (asked.has(option)) commandLine.push('--' + option);
  }
  if (asked.has('new')) commandLine.push('--new=' + asked.get('new'));
  if (asked.has('retention')) commandLine.push('--retention=' + asked.get('retention'));
  if (asked.has('list')) commandLine.push('--', ...asked.getAll('list'));
  Module.arguments = commandLine;

  // The service worker keeps the page's files for opening without the
  // network; it is registered once the page has loaded, so that it takes
  // nothing from the first screen. When a new build's worker takes over
  // from an old one, this page still runs the old build until it reloads.
  // Over plain HTTP (but from this machine) browsers have no service
  // workers: the page works only while the server can be reached.
  if (!('serviceWorker' in navigator) && location.protocol === 'http:') {
    say('Served over plain HTTP, this page cannot be kept for use offline: it works only while ' +
        'its server can be reached. Served over HTTPS, it would open without the network too.');
  }
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      const hadWorker = !!navigator.serviceWorker.controller;
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (hadWorker) say('A new version of Zelvora is in place: it starts when you reload the page.');
      });
      navigator.serviceWorker.register('service_worker.js').catch((error) => {
        say('The page cannot be kept for use offline (' + describe(error) + ').', true);
      });
    });
  }

  Module.onRuntimeInitialized = () => {
    performance.mark('zelvora-runtime');
    if (window.zelvoraKeyPad) zelvoraKeyPad.setLegend(fromPage(_zel_phonetic_legend()));
    performance.mark('zelvora-main');
  };
})(zelvoraParts);
