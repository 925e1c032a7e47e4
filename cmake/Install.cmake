# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it:
#   bin/game                                      the game (configuration and art are inside it)
#   lib/twerk-smash/libgame_video_codec.so        the video codec it opens on its first clip
#   share/applications/twerk-smash.desktop        the desktop entry
#   share/icons/hicolor/<n>x<n>/apps/twerk-smash.png   its icon, drawn by the game itself
#   share/doc/TwerkSmash/                         README and the licence of the embedded font
# The installed game needs nothing from the source tree, so it runs from any folder.
include(GNUInstallDirs)

set(GAME_PRODUCT_NAME "Twerk Smash")
set(GAME_EXECUTABLE game)
configure_file(${PROJECT_SOURCE_DIR}/packaging/twerk-smash.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/twerk-smash.desktop @ONLY)

install(TARGETS game RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the game looks for its video codec: lib/twerk-smash/ beside the folder of the program.
install(TARGETS video_codec LIBRARY DESTINATION lib/twerk-smash)
install(FILES ${PROJECT_BINARY_DIR}/packaging/twerk-smash.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon is drawn by the game, so it is made by running the game that was just built (not
# possible when cross-compiling: the package then goes without a themed icon).
if(NOT CMAKE_CROSSCOMPILING)
  set(game_icon ${PROJECT_BINARY_DIR}/packaging/twerk-smash.png)
  add_custom_command(OUTPUT ${game_icon}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:game> --write-icon ${game_icon}
    DEPENDS game
    COMMENT "Drawing the game's icon")
  add_custom_target(game_icon ALL DEPENDS ${game_icon})
  install(FILES ${game_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()

set(CPACK_PACKAGE_NAME twerk-smash)
set(CPACK_PACKAGE_VENDOR "Torvin Studio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual portrait game: twerk to smash what breaks")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Torvin Studio <games@torvin.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY twerk-smash)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A character walks along a treadmill and twerks to smash breakable objects while letting\n dangerous ones pass; coins, a multiplier that is also its health, and fever.")
include(CPack)
