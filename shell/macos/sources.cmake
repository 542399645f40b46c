# The adapter's sources, one list for the Apple build (CMakeLists.txt here) and for the compile
# check that parses each of them on other systems (tests/macos).
set(NESK_MACOS_SOURCES
  application.mm
  application_appearance.mm
  content_views.mm
  drag_interception.mm
  main_loop.mm
  menu.mm
  notifications.mm
  scheme_tasks.mm
  web_view.mm
  window.mm
)
list(TRANSFORM NESK_MACOS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
