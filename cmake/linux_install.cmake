# Installing NESK on a freedesktop desktop and packing it as a .deb.
#
#   cmake --install <build dir> --prefix <dir>    bin/nesk, the launcher entry, icons, metainfo
#   scripts/package                              a release build of nesk, then cpack -G DEB
#
# The desktop files and every package field are generated from the compiled-in identity by
# nesk_desktop_files; nothing here repeats a name, a text or an identifier.
include(GNUInstallDirs)

add_executable(nesk_desktop_files
  config/tools/desktop_files.cpp
)
target_link_libraries(nesk_desktop_files PRIVATE nesk_values nesk_icon)

set(NESK_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
add_custom_command(
  OUTPUT ${NESK_DESKTOP_DIR}/cpack.cmake
  COMMAND nesk_desktop_files ${NESK_DESKTOP_DIR}
  DEPENDS nesk_desktop_files
  COMMENT "Writing the launcher entry, metainfo, icons and package fields"
  VERBATIM)
add_custom_target(nesk_desktop ALL DEPENDS ${NESK_DESKTOP_DIR}/cpack.cmake)

install(TARGETS nesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${NESK_DESKTOP_DIR}/share/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies are read off the binary by dpkg-shlibdeps, never typed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Name, version, maintainer, section, homepage, descriptions and the dictionaries.
set(CPACK_PROJECT_CONFIG_FILE ${NESK_DESKTOP_DIR}/cpack.cmake)
include(CPack)
