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
