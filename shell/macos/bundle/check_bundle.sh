#!/usr/bin/env bash
# Checks every Mach-O file of an application bundle and fails, naming each fault, when one
#   - loads a library from outside the bundle and the system (anything but /usr/lib/,
#     /System/Library/, or a file inside the bundle reached by @executable_path, @loader_path
#     or @rpath), or searches a run-path folder outside the bundle: the app must start on a Mac
#     that has none of the build machine's libraries (Homebrew's, say);
#   - was built for a newer macOS than the bundle's Info.plist promises (LSMinimumSystemVersion):
#     dyld would refuse it there, or stop at the first missing symbol.
# Every binary is checked and every fault reported before the exit status says whether any was
# found. The build runs it before signing (assemble.cmake), CI again on the finished bundle.
#   check_bundle.sh NESK.app          (uses otool from PATH)
set -euo pipefail

app=${1:?usage: check_bundle.sh <application bundle>}
[ -d "$app/Contents" ] || { echo "check_bundle: $app is not an application bundle" >&2; exit 2; }
app_real=$(cd "$app" && pwd -P)

# LSMinimumSystemVersion from the XML Info.plist the build writes: the string after its key.
minimum=$(awk '/<key>LSMinimumSystemVersion<\/key>/ { want = 1; next }
               want && match($0, /<string>[^<]*<\/string>/) { print substr($0, RSTART + 8, RLENGTH - 17); exit }' \
          "$app/Contents/Info.plist")
[ -n "$minimum" ] || { echo "check_bundle: $app/Contents/Info.plist has no LSMinimumSystemVersion" >&2; exit 2; }

# 0 when version $1 is newer than $2 (dotted numbers; a missing part counts as 0).
newer_than() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, "."); m = split(b, y, "."); if (m > n) n = m
    for (i = 1; i <= n; i++) { if (x[i] + 0 > y[i] + 0) exit 0; if (x[i] + 0 < y[i] + 0) exit 1 }
    exit 1 }'
}

# The file $2 reached from folder $1 when it exists inside the bundle, else nothing.
inside_bundle() {
  local dir file
  dir=$(dirname "$1/$2")
  file=$(basename "$2")
  dir=$(cd "$dir" 2>/dev/null && pwd -P) || return 1
  [ -f "$dir/$file" ] && case "$dir/" in "$app_real"/*) return 0 ;; esac
  return 1
}

is_macho() {
  local magic
  magic=$(od -An -tx1 -N4 "$1" | tr -d ' \n')
  case "$magic" in cffaedfe | cefaedfe | feedfacf | feedface | cafebabe) return 0 ;; esac
  return 1
}

faults=0
fault() {
  echo "check_bundle: $*" >&2
  faults=$((faults + 1))
}

checked=0
while IFS= read -r -d '' binary; do
  is_macho "$binary" || continue
  checked=$((checked + 1))
  relative=${binary#"$app"/}
  executable_dir="$app/Contents/MacOS"
  loader_dir=$(dirname "$binary")
  # One line per load command of interest: "load <name>", "rpath <path>", "minos <version>".
  commands=$(otool -l "$binary" | awk '
    $1 == "cmd" { cmd = $2; next }
    $1 == "name" && cmd ~ /^LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD|LOAD_UPWARD)_DYLIB$/ { print "load", $2 }
    $1 == "path" && cmd == "LC_RPATH" { print "rpath", $2 }
    $1 == "minos" && cmd == "LC_BUILD_VERSION" { print "minos", $2 }
    $1 == "version" && cmd == "LC_VERSION_MIN_MACOSX" { print "minos", $2 }')

  rpaths=()
  saw_minimum=false
  while read -r kind value; do
    case "$kind" in
      rpath)
        case "$value" in
          @executable_path/*) rpaths+=("$executable_dir/${value#@executable_path/}") ;;
          @loader_path/*) rpaths+=("$loader_dir/${value#@loader_path/}") ;;
          *) fault "$relative searches the run-path folder $value, outside the bundle" ;;
        esac
        ;;
      minos)
        saw_minimum=true
        if newer_than "$value" "$minimum"; then
          fault "$relative is built for macOS $value, newer than the bundle's LSMinimumSystemVersion $minimum"
        fi
        ;;
    esac
  done <<<"$commands"
  $saw_minimum || fault "$relative names no minimum macOS version"

  while read -r kind value; do
    [ "$kind" = load ] || continue
    case "$value" in
      /usr/lib/* | /System/Library/*) continue ;;
      @executable_path/*) inside_bundle "$executable_dir" "${value#@executable_path/}" && continue ;;
      @loader_path/*) inside_bundle "$loader_dir" "${value#@loader_path/}" && continue ;;
      @rpath/*)
        found=false
        for rpath in ${rpaths[@]+"${rpaths[@]}"}; do
          if inside_bundle "$rpath" "${value#@rpath/}"; then found=true; break; fi
        done
        $found && continue
        ;;
    esac
    fault "$relative loads $value, which is not inside the bundle or the system"
  done <<<"$commands"
done < <(find "$app/Contents" -type f -print0 | sort -z)

if [ "$checked" -eq 0 ]; then
  echo "check_bundle: no Mach-O file in $app" >&2
  exit 1
fi
if [ "$faults" -ne 0 ]; then
  echo "check_bundle: $faults fault(s) in $app" >&2
  exit 1
fi
echo "check_bundle: $checked Mach-O file(s) of $app load only the bundle and the system, for macOS $minimum and later"
