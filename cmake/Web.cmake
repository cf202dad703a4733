# The web build (emcmake cmake): the same libraries and the same program, linked into a page.
# SDL2, SDL2_image and SDL2_ttf (with FreeType and HarfBuzz) come as static libraries from
# tools/web/build-deps.sh, OpenAL from emscripten itself; the header-only libraries are Debian's.
set(PRANKBOX_WEB_DEPS ${CMAKE_SOURCE_DIR}/build-web-deps/prefix CACHE PATH
    "Where tools/web/build-deps.sh installed the web libraries")
set(PRANKBOX_WEB_SOUNDS ${CMAKE_BINARY_DIR}/generated CACHE PATH
    "The desktop build's generated sounds (Ogg Vorbis): its `sounds` target makes them")
set(PRANKBOX_WEB_HEADERS /usr/include CACHE PATH "Where Debian's header-only libraries are")

foreach(lib SDL2 SDL2_image SDL2_ttf harfbuzz freetype)
  if(NOT EXISTS ${PRANKBOX_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${PRANKBOX_WEB_DEPS}/lib/lib${lib}.a is missing: run tools/web/build-deps.sh")
  endif()
endforeach()

# Exceptions are off by default in emscripten: catch blocks would be ignored.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -include ${CMAKE_SOURCE_DIR}/tools/web/compat/charconv_float.h)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/tools/web/compat)

# Only the header-only libraries' own folders, not all of the host's /usr/include.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann fmt CLI glm stb)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK ${PRANKBOX_WEB_HEADERS}/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

# stb's headers come through the same folder (platform/CMakeLists.txt looks no further).
set(PRANKBOX_STB_DIR ${web_headers} CACHE PATH "Where stb's headers are")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${PRANKBOX_WEB_DEPS}/include/SDL2
                           ${PRANKBOX_WEB_DEPS}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${PRANKBOX_WEB_DEPS}/lib/libSDL2_ttf.a ${PRANKBOX_WEB_DEPS}/lib/libSDL2_image.a
  ${PRANKBOX_WEB_DEPS}/lib/libharfbuzz.a ${PRANKBOX_WEB_DEPS}/lib/libfreetype.a
  ${PRANKBOX_WEB_DEPS}/lib/libSDL2.a)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${web_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})

# The page: page/index.html from the shell, index.js, index.wasm and index.data holding the
# layout, the generated sounds (in Vorbis) and the cut-down fonts at /data, where the program looks
# first. The target web_site makes the served site of it in site/ (tools/web/make-site.py).
function(prankbox_web_page target)
  set(fonts ${CMAKE_BINARY_DIR}/fonts)
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/layout/*.json
       ${CMAKE_SOURCE_DIR}/games/*.cpp ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/menu/*.cpp)
  add_custom_command(
    OUTPUT ${fonts}/regular.otf ${fonts}/bold.otf
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/subset-font.py ${fonts}
            ${CMAKE_SOURCE_DIR}/layout ${CMAKE_SOURCE_DIR}/games ${CMAKE_SOURCE_DIR}/shell
            ${CMAKE_SOURCE_DIR}/menu ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/app
            ${CMAKE_SOURCE_DIR}/host
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset-font.py ${texts}
    COMMENT "Cutting the CJK faces down to the program's characters"
    VERBATIM)
  add_custom_target(web_fonts DEPENDS ${fonts}/regular.otf ${fonts}/bold.otf)
  add_dependencies(${target} web_fonts)

  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/layout/*)
  set(shell ${CMAKE_SOURCE_DIR}/tools/web/shell.html)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
    LINK_DEPENDS "${shell};${fonts}/regular.otf;${fonts}/bold.otf;${PRANKBOX_WEB_SOUNDS}/.stamp;${data}")
  target_compile_definitions(${target} PRIVATE PRANKBOX_WEB=1)
  target_link_options(${target} PRIVATE
    --shell-file ${shell} -sMINIFY_HTML=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ENV,callMain,addRunDependency,removeRunDependency]
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/layout@/data/layout"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/layout/sounds"
    "SHELL:--preload-file ${PRANKBOX_WEB_SOUNDS}/sounds@/data/generated/sounds"
    "SHELL:--preload-file ${fonts}/regular.otf@/data/fonts/regular.otf"
    "SHELL:--preload-file ${fonts}/bold.otf@/data/fonts/bold.otf")

  # Versioned names, the service worker, the manifests and icons, and the compressed copies.
  add_custom_target(web_site
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/make-site.py ${CMAKE_BINARY_DIR}/page
            ${CMAKE_BINARY_DIR}/site ${CMAKE_SOURCE_DIR}/layout/pictures/app_icon.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/make-site.py ${CMAKE_SOURCE_DIR}/tools/web/sw.js
    VERBATIM)
  add_dependencies(web_site ${target})
endfunction()
