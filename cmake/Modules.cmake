# Include roots that expose only what a target may use. Each library publishes its folder
# through a directory of its own in the build tree (inc/<target>/<folder> -> source), so a
# game sees platform, host, shell and itself, never another game, and the shell sees no game.
function(prankbox_expose target folder)
  set(root ${CMAKE_BINARY_DIR}/inc/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  cmake_language(DEFER CALL prankbox_check_listed)
endfunction()

# The source lists say what each target holds; this says when a new file was left out of them.
# Run at the end of a folder's CMakeLists.txt (prankbox_expose arranges it): every file matching
# the patterns (default *.cpp) must be in a target of that folder.
function(prankbox_check_listed)
  set(patterns ${ARGN})
  if(NOT patterns)
    set(patterns *.cpp)
  endif()
  list(TRANSFORM patterns PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  file(GLOB on_disk CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${patterns})
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(listed "")
  foreach(t ${targets})
    get_target_property(sources ${t} SOURCES)
    if(sources)
      list(APPEND listed ${sources})
    endif()
  endforeach()
  foreach(f ${on_disk})
    if(NOT f IN_LIST listed AND NOT ${CMAKE_CURRENT_SOURCE_DIR}/${f} IN_LIST listed)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${f} is in no target: add it to a list in "
                          "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# A game is one folder under games/: its CMakeLists.txt calls prankbox_game(NAME SOURCES...) with
# every source of the game, and its Register.cpp registers its types inside
# PB_REGISTER_GAME(NAME) { ... }. The app's list of registration calls is generated from the games
# found, so nothing outside the folder changes.
function(prankbox_game name)
  set(sources ${ARGN})
  if(NOT sources)
    message(FATAL_ERROR "prankbox_game(${name}): list the game's sources")
  endif()
  add_library(game_${name} STATIC ${sources})
  target_link_libraries(game_${name} PUBLIC platform shell)
  prankbox_expose(game_${name} games/${name})
  set_property(GLOBAL APPEND PROPERTY PRANKBOX_GAMES ${name})
endfunction()
