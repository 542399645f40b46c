# nesk_access: the permission catalogue, grant tables, origin classification and the access check.
add_library(nesk_access STATIC
  ${CMAKE_CURRENT_LIST_DIR}/access_policy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grant_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label_glob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/permission_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_origin.cpp
)
target_link_libraries(nesk_access PUBLIC nesk_base nesk_urlpattern)
