"""Media in the confined engine: sounds that start without a click, the formats a messenger
carries, camera and microphone for the web client's origin only."""
import unittest

from harness import REPORT_JS, NeskTestCase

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


if __name__ == "__main__":
    unittest.main()
