# The generated QML type registration includes each registered header by its file name alone.
target_include_directories(App PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/primitives
  ${CMAKE_CURRENT_LIST_DIR}/widgets)
