# Bytana as a desktop program: the help file beside the built program, the icon theme's
# pictures, and what `cmake --install build --prefix P` puts in place:
#   P/bin/bytana                                the program
#   P/share/bytana/bytana.hlp                   the help file (found there by the program)
#   P/share/applications/bytana.desktop         the desktop entry
#   P/share/icons/hicolor/NxN/apps/bytana.png   the icon at 16, 32, 48 and 64 pixels
#   P/share/man/man1/bytana.1                   the manual page
# Settings are kept in the per-user store (~/.config/win16), since P/bin holds programs.
include(GNUInstallDirs)

# The help file sits beside the program in the build folder, as it would beside a Windows
# program, so the program run from there finds it.
set(BYTANA_HELP ${CMAKE_CURRENT_SOURCE_DIR}/res/help/bytana.hlp)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/bytana.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${BYTANA_HELP} ${CMAKE_CURRENT_BINARY_DIR}/bytana.hlp
  DEPENDS ${BYTANA_HELP}
  COMMENT "Copying the help file")
add_custom_target(bytana_help ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/bytana.hlp)

# The icon theme's pictures, made from the program's own icon picture.
add_executable(icon_png tools/icon_png/main.cpp tools/rc/rc_picture.cpp tools/rc/rc_lexer.cpp
  tools/rc/rc_constants.cpp)
target_include_directories(icon_png PRIVATE tools/rc)
target_link_libraries(icon_png PRIVATE PkgConfig::CAIRO)
set(BYTANA_ICON ${CMAKE_CURRENT_SOURCE_DIR}/res/icons/1000.xpm)
set(icon_files)
foreach(size 16 32 48 64)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/bytana.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND icon_png ${BYTANA_ICON} ${size} ${png}
    DEPENDS icon_png ${BYTANA_ICON}
    COMMENT "Making the ${size} x ${size} icon")
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(bytana_icons ALL DEPENDS ${icon_files})

install(TARGETS bytana RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${BYTANA_HELP} DESTINATION ${CMAKE_INSTALL_DATADIR}/bytana)
install(FILES res/linux/bytana.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES docs/bytana.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
