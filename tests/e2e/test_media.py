"""Media in the confined engine: sounds that start without a click, the formats a messenger
carries, camera and microphone for the web client's origin only."""
import json
import os
import unittest

from harness import HERE, ORIGIN, PORT, REPORT_JS, NeskTestCase

OTHER_ORIGIN = f"http://localhost:{PORT}"  # the same server under another name: another origin

MEDIA = os.path.join(HERE, "media")  # the clips and pictures; media/README.md says how they were made


def media(name: str) -> bytes:
    with open(os.path.join(MEDIA, name), "rb") as f:
        return f.read()


# A short tone as a WAV file made in the page, so the test needs no fixture and no decoder
# beyond the engine's own.
TONE_JS = """<script>
function toneWav(seconds) {
  const rate = 8000, n = Math.round(rate * seconds);
  const buf = new ArrayBuffer(44 + n * 2), v = new DataView(buf);
  const text = (o, s) => [...s].forEach((c, i) => v.setUint8(o + i, c.charCodeAt(0)));
  text(0, 'RIFF'); v.setUint32(4, 36 + n * 2, true); text(8, 'WAVEfmt ');
  v.setUint32(16, 16, true); v.setUint16(20, 1, true); v.setUint16(22, 1, true);
  v.setUint32(24, rate, true); v.setUint32(28, rate * 2, true); v.setUint16(32, 2, true);
  v.setUint16(34, 16, true); text(36, 'data'); v.setUint32(40, n * 2, true);
  for (let i = 0; i < n; i++) v.setInt16(44 + i * 2, Math.sin(i * 2 * Math.PI * 440 / rate) * 8000, true);
  return URL.createObjectURL(new Blob([buf], {type: 'audio/wav'}));
}
</script>"""


class AutoplayTest(NeskTestCase):
    def test_a_sound_and_an_audio_context_start_without_any_input_event(self):
        # No click, no key: the page asks as soon as it loads, as a message sound would.
        self.site.route("/", REPORT_JS + TONE_JS + """<script>
          const inputs = [];
          for (const type of ['pointerdown', 'mousedown', 'keydown', 'touchstart', 'click'])
            addEventListener(type, () => inputs.push(type), true);
          window.addEventListener('load', async () => {
            const audio = new Audio(toneWav(0.3));
            const played = await audio.play().then(() => 'resolved', e => e.name);
            const ctx = new AudioContext();
            const running = new Promise(resolve => {
              if (ctx.state === 'running') resolve();
              ctx.addEventListener('statechange', () => { if (ctx.state === 'running') resolve(); });
            });
            ctx.resume().catch(() => {});
            // A context the engine holds back stays "suspended" for good; running is an event.
            const state = await Promise.race([running.then(() => ctx.state),
                                              new Promise(r => setTimeout(() => r(ctx.state), 20000))]);
            report('autoplay', {played, state, inputs});
          });
        </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("autoplay"),
                         {"played": "resolved", "state": "running", "inputs": []})


# What a messenger carries: (file, type served, element, video frames in the file). Each clip is
# 1 s at 10 frames a second, 96 x 64; each picture 32 x 24.
CLIPS = [
    ("h264_aac.mp4", "video/mp4", "video", 10),    # a phone's video
    ("gif_as_mp4.mp4", "video/mp4", "video", 10),  # an animated picture sent as silent H.264
    ("vp8_opus.webm", "video/webm", "video", 10),
    ("vp9_opus.webm", "video/webm", "video", 10),
    ("opus.ogg", "audio/ogg", "audio", 0),         # a voice note
    ("aac.m4a", "audio/mp4", "audio", 0),
]
PICTURES = [
    ("png.png", "image/png"),
    ("jpeg.jpg", "image/jpeg"),
    ("gif.gif", "image/gif"),
    ("webp.webp", "image/webp"),
    ("avif.avif", "image/avif"),
]

PLAY_JS = """<script>
// Plays each clip to its end, one after the other, and tells what the engine decoded.
const nextPaint = () => new Promise(resolve => requestAnimationFrame(() => resolve()));
// The page is on screen and painting, so that the frames it is shown can be counted.
function onScreen() {
  if (document.visibilityState === 'visible') return nextPaint();
  return new Promise(resolve => document.addEventListener('visibilitychange', resolve, {once: true})).then(onScreen);
}
function playToEnd(name, kind) {
  return new Promise(resolve => {
    const el = document.createElement(kind);
    const done = (outcome) => {
      resolve({outcome, error: el.error ? el.error.code : null,
               duration: Math.round(el.duration * 10) / 10,
               reachedEnd: el.currentTime >= el.duration - 0.05,
               frames: presented,
               size: kind === 'video' ? [el.videoWidth, el.videoHeight] : null});
      el.remove();
    };
    // How many frames the engine has decoded and handed to the screen, as it counts them (this
    // engine's getVideoPlaybackQuality() counts none).
    let presented = 0;
    if (kind === 'video') {
      const frame = (now, metadata) => {
        presented = Math.max(presented, metadata.presentedFrames);
        el.requestVideoFrameCallback(frame);
      };
      el.requestVideoFrameCallback(frame);
    }
    // Frames shown by the last rendering update are counted at the next one.
    el.addEventListener('ended', () => nextPaint().then(nextPaint).then(() => done('ended')));
    el.addEventListener('error', () => done('error'));
    el.src = '/media/' + name;
    document.body.appendChild(el);
    el.play().catch(e => done(e.name));
  });
}
function showPicture(name) {
  const img = new Image();
  img.src = '/media/' + name;
  return img.decode().then(() => [img.naturalWidth, img.naturalHeight], e => e.name);
}
</script>"""


class FormatsTest(NeskTestCase):
    def test_each_clip_plays_to_its_end_with_its_frames_and_each_picture_decodes(self):
        for name, ctype, _, _ in CLIPS:
            self.site.route(f"/media/{name}", media(name), ctype=ctype)
        for name, ctype in PICTURES:
            self.site.route(f"/media/{name}", media(name), ctype=ctype)
        self.site.route("/", REPORT_JS + PLAY_JS + f"""<script>
          window.addEventListener('load', async () => {{
            await onScreen();
            const clips = {{}}, pictures = {{}};
            for (const [name, , kind] of {json.dumps(CLIPS)}) clips[name] = await playToEnd(name, kind);
            for (const [name] of {json.dumps(PICTURES)}) pictures[name] = await showPicture(name);
            report('formats', {{clips, pictures}});
          }});
        </script>""")
        self.start()
        got = self.site.wait_report("formats", timeout=180)
        for name, _, kind, frames in CLIPS:
            with self.subTest(clip=name):
                clip = got["clips"][name]
                self.assertEqual((clip["outcome"], clip["error"], clip["duration"], clip["reachedEnd"]),
                                 ("ended", None, 1.0, True), clip)
                if kind == "video":
                    self.assertEqual(clip["size"], [96, 64], clip)
                    # A busy machine may drop some frames; a missing decoder shows none.
                    self.assertGreaterEqual(clip["frames"], frames // 2, clip)
        for name, _ in PICTURES:
            with self.subTest(picture=name):
                self.assertEqual(got["pictures"][name], [32, 24])


# Asks for a camera and a microphone and tells what came: each track's kind and state and, for
# the camera, whether its frames reach a video element; or the refusal's name.
CAPTURE_JS = """<script>
async function capture() {
  try {
    const stream = await navigator.mediaDevices.getUserMedia({audio: true, video: true});
    const video = document.createElement('video');
    video.muted = true;
    video.srcObject = stream;
    document.body.appendChild(video);
    await video.play();
    await new Promise(resolve => video.requestVideoFrameCallback(resolve));
    const tracks = stream.getTracks().map(t => [t.kind, t.readyState]).sort();
    const frames = video.videoWidth > 0 && video.videoHeight > 0;
    stream.getTracks().forEach(t => t.stop());
    return {origin: location.origin, tracks, frames};
  } catch (e) {
    return {origin: location.origin, refused: e.name};
  }
}
</script>"""


class CaptureTest(NeskTestCase):
    # The program under test captures the engine's stand-in devices (the machine has none); the
    # program users run captures the real ones, granted by the same rule.
    def test_camera_and_microphone_reach_the_web_clients_origin_and_no_other(self):
        # A frame of another origin that the page does not delegate capture to (no "allow").
        self.site.route("/frame", REPORT_JS + CAPTURE_JS + "<script>capture().then(r => report('frame', r));</script>")
        self.site.route("/", REPORT_JS + CAPTURE_JS + f"""<script>
          window.addEventListener('load', async () => {{
            await report('client', await capture());
            const frame = document.createElement('iframe');
            frame.src = '{OTHER_ORIGIN}/frame';
            document.body.appendChild(frame);
          }});
        </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("client"), {
            "origin": ORIGIN, "tracks": [["audio", "live"], ["video", "live"]], "frames": True})
        self.assertEqual(self.site.wait_report("frame"), {"origin": OTHER_ORIGIN, "refused": "NotAllowedError"})

    def test_a_page_of_another_origin_in_the_window_gets_no_camera_or_microphone(self):
        # The web client's page gives way to another origin's, which asks in turn.
        self.site.route("/away", REPORT_JS + CAPTURE_JS + "<script>capture().then(r => report('away', r));</script>")
        self.site.route("/", f"<script>location.href = '{OTHER_ORIGIN}/away';</script>")
        self.start()
        self.assertEqual(self.site.wait_report("away"), {"origin": OTHER_ORIGIN, "refused": "NotAllowedError"})


if __name__ == "__main__":
    unittest.main()
