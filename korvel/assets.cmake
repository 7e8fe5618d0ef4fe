# The bundled font families, compiled into App and loaded at start (qrc:/fonts/...).
file(GLOB korvel_font_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../assets/fonts/*/*.ttf)
qt_add_resources(App korvel_fonts
  PREFIX /fonts
  BASE ${CMAKE_CURRENT_SOURCE_DIR}/../assets/fonts
  FILES ${korvel_font_files})
