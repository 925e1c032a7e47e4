# game_add_test(NAME <exe> LABEL <layer> SOURCES <files...> LIBS <targets...> [NO_LINKED_VIDEO_CODEC])
# One GoogleTest executable; every test case becomes a ctest entry carrying the layer label.
function(game_add_test)
  cmake_parse_arguments(T "NO_LINKED_VIDEO_CODEC" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main game_options)
  # Tests decode video through the codec linked into them, not the module the game opens.
  if(NOT T_NO_LINKED_VIDEO_CODEC)
    target_link_libraries(${T_NAME} PRIVATE platform_video_linked)
  endif()
  # Fixtures every test may use (tests/support: a temporary folder of the test process's own).
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  include(GoogleTest)
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
