// The demo web client: each section tries one thing the shell offers or refuses and shows what
// happened. Nothing here reaches the network beyond the page's own loopback server.
'use strict';

const $ = (id) => document.getElementById(id);

function show(id, text, kind) {
  const out = $(id);
  out.textContent = text;
  out.className = 'out' + (kind ? ' ' + kind : '');
}

// Where the page runs, and which origin the real build loads (told by the demo server).
$('here').textContent = location.origin + '/';
fetch('/build.json', {cache: 'no-store'})
  .then((r) => r.json())
  .then((info) => { $('real-origin').textContent = info.releaseOrigin; })
  .catch(() => {});

// Page bridge: the command is refused with the dispatcher's exact text.
async function tryInvoke(label, call) {
  const internals = window.__SHELL_INTERNALS__;
  if (!internals) {
    show('bridge-out', 'No page bridge: this page is not running inside NESK.', 'refused');
    return;
  }
  try {
    const value = await call(internals);
    show('bridge-out', label + '\n→ answered: ' + JSON.stringify(value), 'ok');
  } catch (error) {
    show('bridge-out', label + '\n→ refused: ' + String(error), 'refused');
  }
}
const invokeVersion = () => tryInvoke("invoke('plugin:app|version')", (i) => i.invoke('plugin:app|version'));
$('invoke').addEventListener('click', invokeVersion);
$('print').addEventListener('click', () => tryInvoke('window.print()', () => window.print()));
invokeVersion();

// Notifications.
function showPermission() {
  $('notification-permission').textContent = 'Notification' in window ? Notification.permission : 'not offered';
}
showPermission();
$('notify').addEventListener('click', async () => {
  if (!('Notification' in window)) return show('notification-out', 'Notifications are not offered.', 'refused');
  if (Notification.permission === 'default') await Notification.requestPermission();
  showPermission();
  if (Notification.permission !== 'granted') return show('notification-out', 'Not allowed.', 'refused');
  const n = new Notification('NESK demo', {body: 'A notification from the demo web client.'});
  n.onshow = () => show('notification-out', 'Shown by the desktop.', 'ok');
  n.onclick = () => show('notification-out', 'Clicked: the window came forward.', 'ok');
  n.onclose = () => show('notification-out', 'Closed.', '');
  n.onerror = () => show('notification-out', 'The desktop could not show it.', 'refused');
  show('notification-out', 'Sent.', '');
});

// File picker: name, size and the first line of each chosen file.
$('file').addEventListener('change', async (event) => {
  const files = [...event.target.files];
  if (!files.length) return show('file-out', 'Nothing chosen.', '');
  const lines = await Promise.all(files.map(async (f) => {
    const head = (await f.slice(0, 200).text()).split('\n')[0];
    return `${f.name} (${f.size} bytes): ${JSON.stringify(head.slice(0, 60))}`;
  }));
  show('file-out', lines.join('\n'), 'ok');
});

// Camera.
let stream = null;
$('ask-camera').addEventListener('click', async () => {
  show('camera-out', 'Asking…', '');
  try {
    stream = await navigator.mediaDevices.getUserMedia({video: true});
    const track = stream.getVideoTracks()[0];
    show('camera-out', 'Granted: ' + (track ? track.label || 'a camera' : 'no video track'), 'ok');
    $('preview').srcObject = stream;
    $('preview').style.display = 'block';
  } catch (error) {
    // NotAllowedError is a refusal; NotFoundError and NotReadableError mean the permission was
    // granted but no camera could be opened.
    const granted = error.name !== 'NotAllowedError' && error.name !== 'SecurityError';
    show('camera-out', (granted ? 'Granted, but no camera opened: ' : 'Refused: ') + error.name +
         (error.message ? ' (' + error.message + ')' : ''), granted ? '' : 'refused');
  }
});
$('stop-camera').addEventListener('click', () => {
  if (stream) stream.getTracks().forEach((t) => t.stop());
  stream = null;
  $('preview').style.display = 'none';
  show('camera-out', 'Stopped.', '');
});

// Drag and drop: every drag event the page's document sees is counted. In a browser this box
// lights up and counts; in NESK the count stays at 0.
let dragEvents = 0;
for (const type of ['dragenter', 'dragover', 'dragleave', 'drop']) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    dragEvents += 1;
    $('drop').classList.toggle('over', type === 'dragenter' || type === 'dragover');
    show('drag-out', `Drag events the page received: ${dragEvents} (last: ${type})`, 'refused');
  }, true);
}

// Persistence: a counter in local storage and one in a cookie, both kept for a year.
(function countLoads() {
  const stored = Number(localStorage.getItem('nesk-demo-loads') || 0) + 1;
  localStorage.setItem('nesk-demo-loads', String(stored));
  const match = document.cookie.match(/(?:^|; )nesk_demo_loads=(\d+)/);
  const cookie = (match ? Number(match[1]) : 0) + 1;
  document.cookie = `nesk_demo_loads=${cookie}; Max-Age=31536000; Path=/; SameSite=Lax`;
  const times = (n) => (n === 1 ? 'once' : n + ' times');
  show('persistence-out',
       `Local storage: loaded ${times(stored)}\nCookie: loaded ${times(cookie)}\n` +
       (stored === 1 ? 'Quit NESK (Ctrl+Q) and run it again: both go up.' : 'Kept from the runs before.'),
       stored > 1 ? 'ok' : '');
})();

// Theme.
const dark = window.matchMedia('(prefers-color-scheme: dark)');
function showTheme() {
  show('theme-out', 'The desktop prefers: ' + (dark.matches ? 'dark' : 'light'), '');
}
dark.addEventListener('change', showTheme);
showTheme();
