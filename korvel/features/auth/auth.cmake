# The QML type registration includes view-model headers by file name only.
target_include_directories(App PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
