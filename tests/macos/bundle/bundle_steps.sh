#!/usr/bin/env bash
# Runs the Mac's bundle steps on real Mach-O files made here, for arm64 and x86_64 alike:
# shell/macos/bundle/assemble.cmake (as the build runs it) and check_bundle.sh (as CI runs it on
# the finished bundle), with LLVM's otool standing in for Apple's, an install_name_tool that
# refuses a file without the owner's write bit as Apple's in-place edit does, and a codesign that
# records what it is asked to sign. The executables and libraries are linked with clang and
# ld64.lld against a small libSystem.tbd (the few symbols they call), in the shapes a Homebrew build gives them (absolute
# paths, @rpath, read-only files).
#
#   bundle_steps.sh CASE
# with these variables: CMAKE, CLANG, LLVM_OTOOL, LLVM_INSTALL_NAME_TOOL, FILL_BUNDLE_INFO,
# SOURCE_DIR (the repository).
#
# Cases:
#   tree           NESK as the tree builds it (system libraries only): assembled, checked, signed
#   in_bundle      a library inside Contents/Frameworks reached by @rpath: accepted
#   homebrew       a read-only Homebrew library linked by its absolute path: the build stops
#                  before anything is copied or signed
#   homebrew_rpath the same library reached by @rpath through Homebrew's folder: the build stops
#   newer_macos    a program built for macOS 14: the build stops
#   not_last       CI's check of a finished bundle whose first binary loads Homebrew's library
#                  and whose last does not: it fails (the loop it replaces passed this)
set -euo pipefail
shopt -s inherit_errexit

case_name=${1:?usage: bundle_steps.sh CASE}
for variable in CMAKE CLANG LLVM_OTOOL LLVM_INSTALL_NAME_TOOL FILL_BUNDLE_INFO SOURCE_DIR; do
  [ -n "${!variable:-}" ] || { echo "bundle_steps: $variable is not set" >&2; exit 2; }
done
fixtures=$(cd "$(dirname "$0")" && pwd)
bundle_dir=$SOURCE_DIR/shell/macos/bundle

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

# The stand-ins for Apple's tools, first on PATH.
mkdir "$work/tools"
cat >"$work/tools/otool" <<EOF
#!/bin/sh
exec "$LLVM_OTOOL" "\$@"
EOF
cat >"$work/tools/install_name_tool" <<EOF
#!/bin/sh
# Apple's install_name_tool rewrites the file in place: it cannot open one it may not write.
for last; do :; done
if [ ! -w "\$last" ] || [ "\$(stat -c %A "\$last" | cut -c3)" != w ]; then
  echo "install_name_tool: can't open input file: \$last for writing (Permission denied)" >&2
  exit 1
fi
exec "$LLVM_INSTALL_NAME_TOOL" "\$@"
EOF
cat >"$work/tools/codesign" <<EOF
#!/bin/sh
echo "\$*" >>"$work/codesign.log"
EOF
chmod +x "$work/tools/"*
: >"$work/codesign.log"
export PATH="$work/tools:$PATH"

fail() {
  echo "bundle_steps ($case_name): $*" >&2
  exit 1
}

# Compiles C text $3 for architecture $1 into $2 with extra link arguments after that.
link() {
  local arch=$1 output=$2 text=$3 minimum=11.0
  shift 3
  if [ "${1:-}" = --minimum ]; then
    minimum=$2
    shift 2
  fi
  printf '%s\n' "$text" >"$work/source.c"
  "$CLANG" --target="$arch-apple-macos$minimum" -fuse-ld=lld -nostdlib -o "$output" "$work/source.c" \
    "$fixtures/libSystem.tbd" "$@"
}

main_text='int puts(const char*); int brotli_value(void); int main(void) { puts("NESK"); return brotli_value(); }'
plain_main_text='int puts(const char*); int main(void) { return puts("NESK") < 0; }'
library_text='int puts(const char*); int brotli_value(void) { return puts("brotli") < 0; }'

# A Homebrew-shaped library for $1: absolute install name under the fake prefix, read-only as
# Homebrew's cleaner leaves it.
homebrew_library() {
  local arch=$1 dir=$work/$1/opt/homebrew/opt/brotli/lib
  mkdir -p "$dir"
  link "$arch" "$dir/libbrotlidec.1.dylib" "$library_text" -shared \
    -Wl,-install_name,"$dir/libbrotlidec.1.dylib"
  chmod 0444 "$dir/libbrotlidec.1.dylib"
  chmod 0555 "$dir"
  echo "$dir/libbrotlidec.1.dylib"
}

# A bundle for architecture $1 around an executable of C text $2, linked with the remaining
# arguments; prints its path.
new_bundle() {
  local arch=$1 text=$2 app=$work/$1/NESK.app
  shift 2
  mkdir -p "$app/Contents/MacOS"
  link "$arch" "$app/Contents/MacOS/NESK" "$text" "$@"
  echo "$app"
}

assemble() {
  "$CMAKE" -DAPP="$1" -DINFO_PLIST="$work/Info.plist" -DICNS="$work/NESK.icns" \
    -DENTITLEMENTS="$bundle_dir/NESK.entitlements" -DSIGN=ON -P "$bundle_dir/assemble.cmake"
}

# Runs "$@" and passes only when it fails with output holding $expected.
expect_refusal() {
  local expected=$1 output
  shift
  if output=$("$@" 2>&1); then
    printf '%s\n' "$output" >&2
    fail "succeeded, but must be refused with: $expected"
  fi
  case "$output" in
    *"$expected"*) echo "refused as expected: $expected" ;;
    *) printf '%s\n' "$output" >&2; fail "refused, but not with: $expected" ;;
  esac
}

"$FILL_BUNDLE_INFO" "$bundle_dir/Info.plist.in" "$work/Info.plist" NESK NESK >/dev/null
printf 'icns' >"$work/NESK.icns"

for arch in arm64 x86_64; do
  case "$case_name" in
    tree)
      app=$(new_bundle "$arch" "$plain_main_text")
      assemble "$app"
      [ -f "$app/Contents/Info.plist" ] && [ -f "$app/Contents/Resources/NESK.icns" ] ||
        fail "Info.plist or the icon is missing from the bundle"
      # Signed once, as a whole, with the entitlements, after everything is in place.
      expected="--force --sign - --entitlements $bundle_dir/NESK.entitlements $app"
      [ "$(cat "$work/codesign.log")" = "$expected" ] ||
        fail "codesign was asked for: $(cat "$work/codesign.log"); expected: $expected"
      loads=$(otool -L "$app/Contents/MacOS/NESK" | tail -n +2)
      case "$loads" in *homebrew* | *"$work"*) fail "NESK loads: $loads" ;; esac
      ;;
    in_bundle)
      app=$work/$arch/NESK.app
      mkdir -p "$app/Contents/Frameworks"
      link "$arch" "$app/Contents/Frameworks/libbrotlidec.1.dylib" "$library_text" -shared \
        -Wl,-install_name,@rpath/libbrotlidec.1.dylib
      new_bundle "$arch" "$main_text" "$app/Contents/Frameworks/libbrotlidec.1.dylib" \
        -Wl,-rpath,@executable_path/../Frameworks >/dev/null
      assemble "$app"
      ;;
    homebrew)
      library=$(homebrew_library "$arch")
      app=$(new_bundle "$arch" "$main_text" "$library")
      expect_refusal "loads $library, which is not inside the bundle or the system" assemble "$app"
      [ ! -s "$work/codesign.log" ] || fail "codesign ran: $(cat "$work/codesign.log")"
      [ ! -e "$app/Contents/Frameworks" ] || fail "something was copied into the bundle"
      ;;
    homebrew_rpath)
      library=$(homebrew_library "$arch")
      chmod u+w "$(dirname "$library")" "$library"
      "$LLVM_INSTALL_NAME_TOOL" -id @rpath/libbrotlidec.1.dylib "$library"
      chmod 0444 "$library"
      app=$(new_bundle "$arch" "$main_text" "$library" -Wl,-rpath,"$(dirname "$library")")
      expect_refusal "searches the run-path folder $(dirname "$library"), outside the bundle" assemble "$app"
      expect_refusal "loads @rpath/libbrotlidec.1.dylib, which is not inside the bundle or the system" assemble "$app"
      ;;
    newer_macos)
      app=$(new_bundle "$arch" "$plain_main_text" --minimum 14.0)
      expect_refusal "NESK is built for macOS 14.0, newer than the bundle's LSMinimumSystemVersion 11.0" \
        assemble "$app"
      ;;
    not_last)
      app=$work/$arch/NESK.app
      library=$(homebrew_library "$arch")
      new_bundle "$arch" "$main_text" "$library" >/dev/null
      mkdir -p "$app/Contents/Frameworks"
      link "$arch" "$app/Contents/Frameworks/libz.dylib" "$library_text" -shared \
        -Wl,-install_name,@executable_path/../Frameworks/libz.dylib
      cp "$work/Info.plist" "$app/Contents/Info.plist"
      expect_refusal "Contents/MacOS/NESK loads $library" "$bundle_dir/check_bundle.sh" "$app"
      ;;
    *) fail "no such case" ;;
  esac
  : >"$work/codesign.log"
done
echo "bundle_steps ($case_name): passed for arm64 and x86_64"
