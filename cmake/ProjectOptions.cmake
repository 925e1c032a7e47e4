# Flags every target of ours links through `game_options`; third-party code never sees them.
# Warnings are errors only where the compiler and flags are ours to choose (the dev and ci
# presets): a plain build with another compiler version or optimisation level must not fail on a
# warning that version invents.
add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(GAME_WARNINGS_AS_ERRORS)
  target_compile_options(game_warnings INTERFACE -Werror)
endif()
target_compile_features(game_warnings INTERFACE cxx_std_20)
if(GAME_DEVELOPMENT_BUILD)
  target_compile_definitions(game_warnings INTERFACE GAME_DEVELOPMENT_BUILD=1)
endif()

add_library(game_options INTERFACE)
target_link_libraries(game_options INTERFACE game_warnings)
if(GAME_SANITIZE)
  # float-cast-overflow is not part of "undefined": a float outside the range of the integer it
  # is cast to must stop the test too.
  target_compile_options(game_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(game_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  # The project's leak suppressions go into every program built with these options (a library
  # carries them too, unused: the checker only reads the program's own definition).
  file(READ ${CMAKE_CURRENT_LIST_DIR}/lsan.supp GAME_LSAN_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/LeakSuppressions.cpp.in ${CMAKE_BINARY_DIR}/LeakSuppressions.cpp @ONLY)
  target_sources(game_options INTERFACE ${CMAKE_BINARY_DIR}/LeakSuppressions.cpp)
endif()

# For the few tests that run under ThreadSanitizer (which cannot share a binary with
# AddressSanitizer): sources are compiled again into the test itself with these flags.
add_library(game_options_tsan INTERFACE)
target_link_libraries(game_options_tsan INTERFACE game_warnings)
target_compile_options(game_options_tsan INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
target_link_options(game_options_tsan INTERFACE -fsanitize=thread)
