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
  # The files of a program are compiled a few at a time as one unit: the fixtures' inline code and
  # the test framework's templates are then compiled and instrumented once a batch instead of once
  # a file, which more than halves the cost of a sanitized test program.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ${GAME_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  include(GoogleTest)
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# ThreadSanitizer cannot share a binary with AddressSanitizer, so the tests that run under it link
# twins of our libraries built with game_options_tsan instead. game_tsan_library(<lib>) makes
# <lib>_tsan once for the whole build: <lib>'s sources with their own compile settings, linking the
# twins of the libraries of ours that <lib> links and the same third-party libraries, so every
# thread test shares one ThreadSanitizer build of each library.
function(game_tsan_library lib)
  if(TARGET ${lib}_tsan)
    return()
  endif()
  get_target_property(sources ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  set(twin_sources)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    list(APPEND twin_sources ${source})
  endforeach()
  add_library(${lib}_tsan STATIC EXCLUDE_FROM_ALL ${twin_sources})
  # Per-file settings (a generated file's own warning switches) belong to the library's folder.
  foreach(source ${twin_sources})
    get_source_file_property(options ${source} TARGET_DIRECTORY ${lib} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${lib}_tsan PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS INTERFACE_INCLUDE_DIRECTORIES
                   INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(value ${lib} ${property})
    if(value)
      # Options a library takes over from game_options are AddressSanitizer's: not in the twin.
      list(FILTER value EXCLUDE REGEX "game_options")
      set_property(TARGET ${lib}_tsan PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(links ${lib} LINK_LIBRARIES)
  set(twin_links)
  foreach(link ${links})
    if(link STREQUAL "game_options")
      continue()
    endif()
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      get_target_property(type ${link} TYPE)
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        game_tsan_library(${link})
        set(link ${link}_tsan)
      endif()
    endif()
    list(APPEND twin_links ${link})
  endforeach()
  # Everything public: the twins are only ever linked by the thread tests.
  target_link_libraries(${lib}_tsan PUBLIC ${twin_links} game_options_tsan)
endfunction()

# game_add_tsan_test(NAME <test> EXE <exe> LABEL <layer> SOURCES <files...> LIBS <our libraries...>
#                    [WHOLE_ARCHIVE <our libraries...>] [ARGS <arguments...>])
# One ctest entry running a GoogleTest program under ThreadSanitizer, built over the _tsan twins
# of LIBS; it stops at the first race. The twins of WHOLE_ARCHIVE go in whole, for libraries whose
# parts nothing calls by name (they register themselves before main).
function(game_add_tsan_test)
  cmake_parse_arguments(T "" "NAME;EXE;LABEL" "SOURCES;LIBS;WHOLE_ARCHIVE;ARGS" ${ARGN})
  set(twins)
  foreach(lib ${T_LIBS})
    game_tsan_library(${lib})
    list(APPEND twins ${lib}_tsan)
  endforeach()
  foreach(lib ${T_WHOLE_ARCHIVE})
    game_tsan_library(${lib})
    list(APPEND twins "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}_tsan>")
  endforeach()
  add_executable(${T_EXE} ${T_SOURCES})
  target_link_libraries(${T_EXE} PRIVATE ${twins} GTest::gtest GTest::gtest_main game_options_tsan)
  target_include_directories(${T_EXE} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  add_test(NAME ${T_NAME} COMMAND ${T_EXE} ${T_ARGS})
  set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
endfunction()
