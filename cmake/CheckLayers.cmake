# Fails when a layer includes what it must not see: the game and the app only the engine's own
# headers (no SDL, Box2D, OpenAL, sndfile, fontconfig, spdlog or ICU), the engine nothing of the game or
# the app; and inside the engine and the game, a folder only its own files and the folders before it
# in the layer's order below. Run by the build: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
set(backend_include "#[ \t]*include[ \t]*[<\"](SDL[^>\"]*|box2d/[^>\"]*|AL/[^>\"]*|sndfile[^>\"]*|fontconfig/[^>\"]*|spdlog/[^>\"]*|unicode/[^>\"]*)[>\"]")
set(upper_include "#[ \t]*include[ \t]*[<\"](game|app)/[^>\"]*[>\"]")

# Each entry is one step of the order; folders of one step are independent of each other. A new
# folder takes its place here before anything includes it.
set(platform_order
  core
  files
  scene
  serialization
  "physics audio animation prefs tiled render"
  ui
  input
  ads)
set(game_order "")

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

# The folders of `layer` (src/<layer>/<folder>/...) include only their own and earlier steps of `order`.
function(check_order layer order)
  set(step 0)
  set(steps "")
  foreach(entry ${order})
    string(REPLACE " " ";" members "${entry}")
    foreach(m ${members})
      set(step_of_${m} ${step})
    endforeach()
    string(REPLACE " " ", " entry "${entry}")
    list(APPEND steps "${entry}")
    math(EXPR step "${step} + 1")
  endforeach()
  list(JOIN steps " < " stated)
  set(include_pattern "#[ \t]*include[ \t]*[<\"]${layer}/([A-Za-z0-9_]+)/[^>\"]*[>\"]")

  file(GLOB children RELATIVE "${SOURCE_DIR}/src/${layer}" "${SOURCE_DIR}/src/${layer}/*")
  foreach(folder ${children})
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/src/${layer}/${folder}")
      continue()
    endif()
    if(NOT DEFINED step_of_${folder})
      set(broken "${broken}\n  src/${layer}/${folder}/: a folder with no place in the order of src/${layer} (${stated}); add it in cmake/CheckLayers.cmake")
      continue()
    endif()
    file(GLOB_RECURSE files "${SOURCE_DIR}/src/${layer}/${folder}/*.h" "${SOURCE_DIR}/src/${layer}/${folder}/*.cpp")
    foreach(f ${files})
      file(STRINGS "${f}" lines REGEX "${include_pattern}")
      foreach(line ${lines})
        string(REGEX MATCH "${include_pattern}" ignored "${line}")
        set(target "${CMAKE_MATCH_1}")
        if(target STREQUAL folder)
          continue()
        endif()
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
        string(STRIP "${line}" line)
        if(NOT DEFINED step_of_${target})
          set(broken "${broken}\n  ${rel}: ${line}  (src/${layer}/${target} has no place in the order of src/${layer}: ${stated})")
        elseif(NOT step_of_${target} LESS step_of_${folder})
          set(broken "${broken}\n  ${rel}: ${line}  (${folder} may include only folders before it in src/${layer}: ${stated})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(broken "${broken}" PARENT_SCOPE)
endfunction()

check_folder(game "${backend_include}" "the game reaches backends only through src/platform")
check_folder(app "${backend_include}" "the app reaches backends only through src/platform")
check_folder(platform "${upper_include}" "the engine knows nothing of the game or the app")
check_order(platform "${platform_order}")
if(game_order)
  check_order(game "${game_order}")
endif()

if(broken)
  message(FATAL_ERROR "Layer rule broken:${broken}")
endif()
file(WRITE "${STAMP}" "ok\n")
