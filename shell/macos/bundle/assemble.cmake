# Completes NESK.app around its executable (Contents/MacOS/NESK, which the link puts there):
# Info.plist, the icon, the non-system libraries the program links, and the signature.
#   cmake -DAPP=NESK.app -DINFO_PLIST=Info.plist -DICNS=NESK.icns -DENTITLEMENTS=NESK.entitlements
#         -DSIGN=ON|OFF -DLIBRARY_DIRS=dir|dir... -P assemble.cmake
file(MAKE_DIRECTORY ${APP}/Contents/Resources)
file(COPY_FILE ${INFO_PLIST} ${APP}/Contents/Info.plist ONLY_IF_DIFFERENT)
file(COPY_FILE ${ICNS} ${APP}/Contents/Resources/NESK.icns ONLY_IF_DIFFERENT)

# Every library outside the system's (Homebrew's Boost and Brotli) is copied into
# Contents/Frameworks and the program and the copies are pointed at them there; fixup_bundle
# stops the build if anything outside the bundle and the system is still referenced.
string(REPLACE "|" ";" library_dirs "${LIBRARY_DIRS}")
include(BundleUtilities)
fixup_bundle(${APP} "" "${library_dirs}")

if(SIGN)
  # Changing a library's references voids its signature: each is signed again, inside out.
  file(GLOB libraries ${APP}/Contents/Frameworks/*.dylib)
  foreach(library IN LISTS libraries)
    execute_process(COMMAND codesign --force --sign - ${library} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  execute_process(COMMAND codesign --force --sign - --entitlements ${ENTITLEMENTS} ${APP} COMMAND_ERROR_IS_FATAL ANY)
endif()
