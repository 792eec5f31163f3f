# The browser build (emcmake cmake ... -DCMAKE_PREFIX_PATH=<deps prefix>): the libraries come from
# tools/web/build-deps.sh, OpenAL from the browser's own audio through emscripten.
find_package(SDL2 CONFIG REQUIRED)
# Pictures decode through the library's built-in PNG reader; its package file asks for libpng anyway.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(box2d REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_library(SNDFILE_LIB sndfile REQUIRED)
foreach(lib FLAC vorbisenc vorbis opus ogg freetype z)
  find_library(WEB_${lib}_LIB ${lib} REQUIRED)
endforeach()

include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/tools/web/include/cxx)

# Exceptions are caught where outside files are read (maps, animations, JSON).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(twofold_backends INTERFACE)
target_include_directories(twofold_backends INTERFACE ${CMAKE_SOURCE_DIR}/tools/web/include)
# Static packages do not bring their private dependencies: sndfile's codecs are listed after it.
target_link_libraries(twofold_backends INTERFACE
  SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static box2d::box2d spdlog::spdlog
  ${SNDFILE_LIB} ${WEB_FLAC_LIB} ${WEB_vorbisenc_LIB} ${WEB_vorbis_LIB} ${WEB_opus_LIB} ${WEB_ogg_LIB}
  ${WEB_freetype_LIB} ${WEB_z_LIB} -lopenal)
get_filename_component(WEB_DEPS_INCLUDE "${SNDFILE_LIB}" DIRECTORY)
target_include_directories(twofold_backends INTERFACE ${WEB_DEPS_INCLUDE}/../include)

set(TWOFOLD_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page and its files are put")
set(TWOFOLD_WEB_DIR ${CMAKE_SOURCE_DIR}/tools/web)

# The page: the engine and game as twofold.js + twofold.wasm, the content as twofold.data (with the
# fonts subset to the content's own characters), and the page's own files.
function(twofold_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TWOFOLD_WEB_SITE})
  set(package ${CMAKE_BINARY_DIR}/package)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  add_custom_command(OUTPUT ${package}/stamp
    COMMAND /usr/bin/python3 ${TWOFOLD_WEB_DIR}/package_content.py --content ${CMAKE_SOURCE_DIR}/content --out ${package}
    COMMAND ${CMAKE_COMMAND} -E touch ${package}/stamp
    DEPENDS ${content_files} ${TWOFOLD_WEB_DIR}/package_content.py ${TWOFOLD_WEB_DIR}/subset_fonts.py
    COMMENT "Packaging the content and subsetting its fonts for the browser")
  add_custom_target(${target}_content DEPENDS ${package}/stamp)
  add_dependencies(${target} ${target}_content)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']" --pre-js ${TWOFOLD_WEB_DIR}/pre.js
    --preload-file ${package}/content@/content)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${package}/stamp ${TWOFOLD_WEB_DIR}/pre.js)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND /usr/bin/python3 ${TWOFOLD_WEB_DIR}/make_icons.py --content ${CMAKE_SOURCE_DIR}/content --out ${TWOFOLD_WEB_SITE})
  foreach(f index.html loader.js)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TWOFOLD_WEB_DIR}/page/${f} ${TWOFOLD_WEB_SITE}/${f})
  endforeach()
endfunction()
