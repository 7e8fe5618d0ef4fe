# The bundled font families, compiled into App and loaded at start (qrc:/fonts/...). Stored
# uncompressed: the font engines read them in place rather than from copies.
file(GLOB korvel_font_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../assets/fonts/*/*.ttf)
qt_add_resources(App korvel_fonts
  PREFIX /fonts
  BASE ${CMAKE_CURRENT_SOURCE_DIR}/../assets/fonts
  OPTIONS --no-compress
  FILES ${korvel_font_files})

# The launcher icons the appearance screen shows (qrc:/app_icons/<name>.png).
file(GLOB korvel_app_icon_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../assets/app_icons/*.png)
qt_add_resources(App korvel_app_icons
  PREFIX /app_icons
  BASE ${CMAKE_CURRENT_SOURCE_DIR}/../assets/app_icons
  FILES ${korvel_app_icon_files})
