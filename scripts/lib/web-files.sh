# The built page's files, for scripts/web.sh and scripts/web-worker.sh: what
# the page needs to open (its service worker caches these as it installs),
# and its speech, which the page fetches only when the Speak switch is on.
web_opening_files=(index.html manifest.webmanifest key_pad.js zelvora2.js zelvora2.wasm fflate.js
                   icon-192.png icon-512.png icon-maskable-480.png LICENSE.txt fflate.LICENSE.txt)
web_speech_files=(speech.js speech-engine.js)
