# The desktop front end: an SDL2 window with OpenGL 3.3 through libepoxy (which also works on
# EGL contexts, so the offscreen driver renders without a display server), stb for fonts and
# PNG files.
#
# Include it from the top CMakeLists.txt after the engine libraries. The links to the program
# and to the desktop test binary are deferred to the end of the top directory, so they find
# those targets wherever they are created.
find_package(SDL2 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

if(NOT COMMAND gobble_apply_warnings)
  include(${CMAKE_CURRENT_LIST_DIR}/GobbleTarget.cmake)
endif()

# The audio output a person hears: SDL2_mixer on the default device (Debian libsdl2-mixer-dev).
find_package(SDL2_mixer REQUIRED)
file(GLOB GOBBLE_AUDIO_SDL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/audio/sdl/*.cpp)
add_library(gobble_audio_sdl STATIC ${GOBBLE_AUDIO_SDL_SOURCES})
target_compile_features(gobble_audio_sdl PUBLIC cxx_std_20)
target_include_directories(gobble_audio_sdl PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gobble_audio_sdl PUBLIC gobble_platform PRIVATE SDL2::SDL2 SDL2_mixer::SDL2_mixer)
gobble_apply_warnings(gobble_audio_sdl)

file(GLOB_RECURSE GOBBLE_DESKTOP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/frontend/desktop/*.cpp)
add_library(gobble_desktop STATIC ${GOBBLE_DESKTOP_SOURCES})
target_compile_features(gobble_desktop PUBLIC cxx_std_20)
target_include_directories(gobble_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src)
# SDL's headers are part of the pointer translator's interface. stb (<stb/...>) lives in
# /usr/include, a system directory, so its implementation code raises no warnings here.
target_link_libraries(gobble_desktop PUBLIC gobble_game gobble_audio_sdl SDL2::SDL2 PRIVATE PkgConfig::EPOXY ${CMAKE_DL_LIBS})
gobble_apply_warnings(gobble_desktop)

# The debug overlay (--debug-ui) uses Dear ImGui with its SDL2 and OpenGL 3 backends when they
# are installed; without them the overlay reports that it is missing. Its stb needs are met by
# our own stb implementations, so libstb is not linked.
find_path(GOBBLE_IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui)
find_library(GOBBLE_IMGUI_LIBRARY imgui)
if(GOBBLE_IMGUI_INCLUDE_DIR AND GOBBLE_IMGUI_LIBRARY AND EXISTS ${GOBBLE_IMGUI_INCLUDE_DIR}/backends/imgui_impl_sdl.h)
  target_include_directories(gobble_desktop SYSTEM PRIVATE ${GOBBLE_IMGUI_INCLUDE_DIR})
  target_link_libraries(gobble_desktop PRIVATE ${GOBBLE_IMGUI_LIBRARY} ${CMAKE_DL_LIBS})
  target_compile_definitions(gobble_desktop PRIVATE GOBBLE_HAVE_IMGUI)
endif()

function(gobble_desktop_link_consumers)
  if(TARGET gobble-desktop)
    target_link_libraries(gobble-desktop PRIVATE gobble_desktop)
  endif()
  if(TARGET test_frontend_desktop)
    target_link_libraries(test_frontend_desktop PRIVATE gobble_desktop)
  endif()
  if(TARGET test_platform_audio_sdl)
    target_link_libraries(test_platform_audio_sdl PRIVATE gobble_audio_sdl SDL2::SDL2 SDL2_mixer::SDL2_mixer)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL gobble_desktop_link_consumers)
