# Fails when a layer includes what it must not see: the game and the app only the engine's own
# headers (no SDL, Box2D, OpenAL, sndfile, fontconfig, spdlog or ICU), the engine nothing of the game or
# the app. Run by the build: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
set(backend_include "#[ \t]*include[ \t]*[<\"](SDL[^>\"]*|box2d/[^>\"]*|AL/[^>\"]*|sndfile[^>\"]*|fontconfig/[^>\"]*|spdlog/[^>\"]*|unicode/[^>\"]*)[>\"]")
set(upper_include "#[ \t]*include[ \t]*[<\"](game|app)/[^>\"]*[>\"]")

set(broken "")
function(check_folder folder pattern what)
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "${pattern}")
    foreach(line ${lines})
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
      string(STRIP "${line}" line)
      set(broken "${broken}\n  ${rel}: ${line}  (${what})")
    endforeach()
  endforeach()
  set(broken "${broken}" PARENT_SCOPE)
endfunction()

check_folder(game "${backend_include}" "the game reaches backends only through src/platform")
check_folder(app "${backend_include}" "the app reaches backends only through src/platform")
check_folder(platform "${upper_include}" "the engine knows nothing of the game or the app")

if(broken)
  message(FATAL_ERROR "Layer rule broken:${broken}")
endif()
file(WRITE "${STAMP}" "ok\n")
