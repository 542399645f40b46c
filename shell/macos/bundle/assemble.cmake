# Completes NESK.app around its executable (Contents/MacOS/NESK, which the link puts there):
# Info.plist, the icon, the check of what the bundle loads, and the signature.
#   cmake -DAPP=NESK.app -DINFO_PLIST=Info.plist -DICNS=NESK.icns -DENTITLEMENTS=NESK.entitlements
#         -DSIGN=ON|OFF -P assemble.cmake
file(MAKE_DIRECTORY ${APP}/Contents/Resources)
file(COPY_FILE ${INFO_PLIST} ${APP}/Contents/Info.plist ONLY_IF_DIFFERENT)
file(COPY_FILE ${ICNS} ${APP}/Contents/Resources/NESK.icns ONLY_IF_DIFFERENT)

# NESK.app ships nothing but NESK's own code: Boost and Brotli are compiled in
# (cmake/brotli_source.cmake says why), so no library is copied into the bundle and no reference
# rewritten. A program that would load a library from outside the system (one of Homebrew's,
# say), or that was built for a newer macOS than Info.plist's minimum, stops the build here.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_bundle.sh ${APP} COMMAND_ERROR_IS_FATAL ANY)

if(SIGN)
  execute_process(COMMAND codesign --force --sign - --entitlements ${ENTITLEMENTS} ${APP} COMMAND_ERROR_IS_FATAL ANY)
endif()
