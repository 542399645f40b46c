"""What the engine offers a web client for media, asked of the real engine in the program under
test: the answers a page gets, printed by scripts/media-limits and held by test_engine_limits.py
to what the README's media section says."""
from __future__ import annotations

import json
import os
import shutil
import sys
import tempfile
import uuid

from harness import REPORT_JS, Display, LoopbackSite, Nesk, SessionBus, end_tagged

PROBE_JS = """<script>
const typeOf = (name) => typeof globalThis[name];
const failure = (e) => e.name + ': ' + e.message;
async function probe() {
  const out = {};
  const v = document.createElement('video');
  out.canPlayType = {};
  for (const t of TYPES) out.canPlayType[t] = v.canPlayType(t);
  out.RTCPeerConnection = typeOf('RTCPeerConnection');
  out.MediaRecorder = typeOf('MediaRecorder');
  let stream = null;
  try { stream = await navigator.mediaDevices.getUserMedia({audio: true}); }
  catch (e) { out.getUserMedia = failure(e); }
  if (out.MediaRecorder === 'function') {
    out.recorderTypes = {};
    for (const t of ['audio/webm; codecs=opus', 'audio/ogg; codecs=opus', 'audio/mp4', 'video/mp4', 'video/webm'])
      out.recorderTypes[t] = MediaRecorder.isTypeSupported(t);
    out.record = await new Promise(resolve => {
      let rec;
      try { rec = new MediaRecorder(stream); } catch (e) { resolve('new: ' + failure(e)); return; }
      let bytes = 0;
      rec.ondataavailable = (e) => { bytes += e.data.size; };
      rec.onerror = (e) => resolve('error event: ' + (e.error ? failure(e.error) : e.type));
      rec.onstop = () => resolve({mimeType: rec.mimeType, bytes});
      try { rec.start(); } catch (e) { resolve('start: ' + failure(e)); return; }
      setTimeout(() => { try { rec.stop(); } catch (e) { resolve('stop: ' + failure(e)); } }, 1000);
    });
  }
  if (typeof AudioEncoder === 'function') {
    const opus = {codec: 'opus', sampleRate: 48000, numberOfChannels: 1};
    try { out.opusEncoder = (await AudioEncoder.isConfigSupported(opus)).supported; }
    catch (e) { out.opusEncoder = failure(e); }
  }
  out.ServiceWorker = typeof navigator.serviceWorker;
  out.Notification = typeOf('Notification');
  if (stream) stream.getTracks().forEach(t => t.stop());
  out.AudioEncoder = typeOf('AudioEncoder');
  out.PushManager = typeOf('PushManager');
  out.getDisplayMedia = typeof navigator.mediaDevices.getDisplayMedia;
  return out;
}
async function displayMedia() {
  try { const s = await navigator.mediaDevices.getDisplayMedia({video: true});
        s.getTracks().forEach(t => t.stop()); return 'granted'; }
  catch (e) { return failure(e); }
}
window.addEventListener('load', async () => {
  await report('probe', await probe());
  // Display capture needs a user gesture: the click the probe sends.
  document.addEventListener('click', async () => report('display', await displayMedia()), {once: true});
  report('ready', true);
});
</script>"""

TYPES = [
    'video/mp4; codecs="avc1.42E01E, mp4a.40.2"',
    'video/mp4; codecs="hvc1.1.6.L93.B0"',
    'video/mp4; codecs="av01.0.05M.08"',
    'video/webm; codecs="vp8, opus"',
    'video/webm; codecs="vp09.00.10.08, opus"',
    'audio/ogg; codecs="opus"',
    'audio/mp4; codecs="mp4a.40.2"',
    'audio/mpeg',
    'audio/flac',
]


def measure() -> dict:
    site = LoopbackSite()
    display = Display()
    tag = uuid.uuid4().hex
    bus = SessionBus(tag)
    home = tempfile.mkdtemp(prefix="nesk-limits-")
    run = None
    try:
        # The page is ready before the click it waits for; a page event would do no better.
        site.route("/", REPORT_JS + f"<script>const TYPES = {json.dumps(TYPES)};</script>" + PROBE_JS)
        run = Nesk(display, home, bus=bus, tag=tag)
        got = site.wait_report("probe")
        site.wait_report("ready")
        win = run.window()
        run.xdotool("mousemove", "--window", win, "200", "200")
        run.xdotool("click", "1")
        got["getDisplayMediaAnswer"] = site.wait_report("display")
        return got
    finally:
        if run:
            run.stop()
        bus.close()
        end_tagged(tag)
        display.close()
        site.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    json.dump(measure(), sys.stdout, indent=2)
    print()
