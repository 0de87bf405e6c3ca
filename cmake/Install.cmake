# cmake --install BUILD [--prefix P]: where GNUInstallDirs says, so a distribution's layout
# (-DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games) works as the default one:
#   BINDIR/slabway                        the game; it finds its assets by their path from BINDIR,
#   DATADIR/slabway/assets/               compiled in (engine/assets), so a moved prefix plays too
#   DATAROOTDIR/applications/             the desktop entry
#   DATAROOTDIR/icons/hicolor/            the icon at 48 and 256 px and scalable
#   DATAROOTDIR/metainfo/                 the AppStream metainfo, with the version of CMakeLists.txt
#   MANDIR/man6/slabway.6                 the manual page, made from --help (help2man)
#   DATAROOTDIR/doc/slabway/              README, CHANGELOG, LICENSE and the third-party notices
set(app_id org.slabway.Slabway)
install(TARGETS slabway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/slabway/assets)
install(FILES packaging/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
set(icons ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES packaging/icons/slabway-48.png DESTINATION ${icons}/48x48/apps RENAME slabway.png)
install(FILES assets/Sprite/Icon.png DESTINATION ${icons}/256x256/apps RENAME slabway.png)
install(FILES packaging/icons/slabway.svg DESTINATION ${icons}/scalable/apps)

configure_file(packaging/${app_id}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

install(FILES README.md CHANGELOG.md LICENSE THIRD_PARTY_NOTICES.txt DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/slabway)

# The manual page is the game's own --help and --version, laid out by help2man.
find_program(SLABWAY_HELP2MAN help2man)
if(SLABWAY_HELP2MAN)
  set(man_page ${PROJECT_BINARY_DIR}/slabway.6)
  add_custom_command(
    OUTPUT ${man_page}
    COMMAND ${SLABWAY_HELP2MAN} --no-info --section=6 --name "a runner: stack bricks, steer through the gates, bridge the water"
            --output=${man_page} $<TARGET_FILE:slabway>
    DEPENDS slabway
    COMMENT "Writing the manual page slabway.6 from --help")
  add_custom_target(slabway_man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page (scripts/deps.sh installs it)")
endif()
