"""The engine's media limits as the README's media section gives them, asked of the real engine.
A failure here means the engine changed: `scripts/media-limits` prints what it answers now, and
the README's section and this test follow it."""
import subprocess
import unittest

from harness import NESK
from engine_limits import measure

NOT_RECORDING = "NotSupportedError: The MediaRecorder is unsupported on this platform"
DENIED = ("NotAllowedError: The request is not allowed by the user agent or the platform in the current "
          "context, possibly because the user denied permission.")


def installed(package: str) -> bool:
    return subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True,
                          text=True).stdout.endswith("ok installed")


class EngineLimitsTest(unittest.TestCase):
    def test_the_engine_answers_as_the_readme_says(self):
        if not NESK:
            self.skipTest("NESK_E2E_BINARY not set")
        got = measure()
        # What the package's recommendation adds: AV1, and a MediaRecorder that records.
        bad = installed("gstreamer1.0-plugins-bad")
        played = {
            'video/mp4; codecs="avc1.42E01E, mp4a.40.2"': "probably",
            'video/mp4; codecs="hvc1.1.6.L93.B0"': "probably",
            'video/mp4; codecs="av01.0.05M.08"': "probably" if bad else "",
            'video/webm; codecs="vp8, opus"': "probably",
            'video/webm; codecs="vp09.00.10.08, opus"': "probably",
            'audio/ogg; codecs="opus"': "probably",
            'audio/mp4; codecs="mp4a.40.2"': "probably",
            "audio/mpeg": "maybe",
            "audio/flac": "maybe",
        }
        self.assertEqual(got["canPlayType"], played)
        self.assertEqual(got["RTCPeerConnection"], "undefined")
        self.assertEqual(got["MediaRecorder"], "function")
        self.assertEqual(got["recorderTypes"], {"audio/webm; codecs=opus": False, "audio/ogg; codecs=opus": False,
                                                "audio/mp4": bad, "video/mp4": True, "video/webm": False})
        if bad:
            self.assertEqual(got["record"]["mimeType"], "audio/mp4; codecs=mp4a", got["record"])
            self.assertGreater(got["record"]["bytes"], 0)
        else:
            self.assertEqual(got["record"], "start: " + NOT_RECORDING)
        self.assertEqual((got["AudioEncoder"], got["opusEncoder"]), ("function", True))
        self.assertEqual((got["PushManager"], got["ServiceWorker"], got["Notification"]),
                         ("undefined", "object", "function"))
        self.assertEqual((got["getDisplayMedia"], got["getDisplayMediaAnswer"]), ("function", DENIED))


if __name__ == "__main__":
    unittest.main()
