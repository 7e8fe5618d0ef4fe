# An install that can be taken away again. CMake lists the files an install puts down
# (install_manifest.txt in the build folder) but not the folders it makes for them. So every install
# rule goes through korvel_install(), which remembers its destination, and the install first notes
# which folders of those destinations are not there yet (install_folders.txt beside the manifest).
# The build's uninstall.cmake, run with `cmake -P`, removes the manifest's files, then the noted
# folders, deepest first, each only if it is empty: a folder that was there before the install
# stays, even empty, and so does one that another program has since put something in.
# The project includes this before its subdirectories, so the note is taken before any rule installs.

set(KORVEL_INSTALL_FOLDERS ${CMAKE_BINARY_DIR}/install_folders.txt)
set(korvel_install_note_step ${CMAKE_BINARY_DIR}/install_folders_note.cmake)
install(CODE "include(\"${korvel_install_note_step}\")")

# korvel_install(<install() arguments>)
# install(), remembering the folder after each DESTINATION for the note.
function(korvel_install)
  set(destination_follows FALSE)
  foreach(argument IN LISTS ARGN)
    if(destination_follows)
      set_property(GLOBAL APPEND PROPERTY KORVEL_INSTALL_DESTINATIONS "${argument}")
    endif()
    string(COMPARE EQUAL "${argument}" DESTINATION destination_follows)
  endforeach()
  install(${ARGN})
endfunction()

# Once every folder has declared its rules, the note step knows all the destinations.
function(korvel_write_install_note_step)
  get_property(KORVEL_INSTALL_DESTINATIONS GLOBAL PROPERTY KORVEL_INSTALL_DESTINATIONS)
  list(REMOVE_DUPLICATES KORVEL_INSTALL_DESTINATIONS)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/install_folders_note.cmake.in ${korvel_install_note_step} @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korvel_write_install_note_step)

configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)
