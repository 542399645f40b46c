"""The bundle's property lists parse as plists and hold what the system reads from them.

    check_bundle_plists.py <filled Info.plist> <entitlements>
"""
import plistlib
import sys

info_path, entitlements_path = sys.argv[1:3]
with open(info_path, "rb") as f:
    info = plistlib.load(f)
with open(entitlements_path, "rb") as f:
    entitlements = plistlib.load(f)

required = {
    "CFBundleExecutable": str, "CFBundleIdentifier": str, "CFBundleName": str, "CFBundlePackageType": str,
    "CFBundleShortVersionString": str, "CFBundleVersion": str, "LSMinimumSystemVersion": str,
    "NSPrincipalClass": str, "NSHighResolutionCapable": bool, "NSCameraUsageDescription": str,
    "NSMicrophoneUsageDescription": str, "CFBundleIconFile": str,
}
problems = [f"{key}: missing or not a {kind.__name__}" for key, kind in required.items()
            if not isinstance(info.get(key), kind) or info.get(key) in ("", None)]
if info.get("CFBundlePackageType") != "APPL":
    problems.append("CFBundlePackageType is not APPL")
for key in ("com.apple.security.device.camera", "com.apple.security.device.audio-input"):
    if entitlements.get(key) is not True:
        problems.append(f"entitlement {key} is not granted")
if problems:
    sys.exit("\n".join(problems))
print("bundle property lists: ok")
