# Fails when a layer includes what it must not see: the game and the app only the engine's own
# headers (no SDL, Box2D, OpenAL, sndfile, fontconfig, spdlog or ICU), the engine nothing of the game or
# the app; and inside the engine and the game, a folder only its own files and the folders before it
# in the layer's order below. Run by the build: cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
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
set(game_order
  core
  audio
  player
  "ads creatures world"
  dialogue
  "bosses levels menu")
# Includes against the order that stay for now, by file and include: the level's meter and HUD in
# core still play sounds and start dialogues themselves. The list only shrinks; an entry whose
# include is gone is reported, to be removed.
set(game_exceptions
  "src/game/core/GameManager.cpp: game/audio/AudioManager.h"
  "src/game/core/GameManager.cpp: game/dialogue/Dialogue.h"
  "src/game/core/GameManager.cpp: game/dialogue/DialogueManager.h"
  "src/game/core/UIManager.cpp: game/audio/AudioManager.h"
  "src/game/core/UIManager.cpp: game/dialogue/DialogueController.h"
  "src/game/core/UIManager.cpp: game/dialogue/Language.h")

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

# The folders of `layer` (src/<layer>/<folder>/...) include only their own and earlier steps of `order`,
# apart from the `exceptions` ("file: include").
function(check_order layer order exceptions)
  set(unused ${exceptions})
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
  set(include_pattern "#[ \t]*include[ \t]*[<\"](${layer}/([A-Za-z0-9_]+)/[^>\"]*)[>\"]")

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
        set(included "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_2}")
        if(target STREQUAL folder)
          continue()
        endif()
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
        string(STRIP "${line}" line)
        if("${rel}: ${included}" IN_LIST exceptions)
          list(REMOVE_ITEM unused "${rel}: ${included}")
          continue()
        endif()
        if(NOT DEFINED step_of_${target})
          set(broken "${broken}\n  ${rel}: ${line}  (src/${layer}/${target} has no place in the order of src/${layer}: ${stated})")
        elseif(NOT step_of_${target} LESS step_of_${folder})
          set(broken "${broken}\n  ${rel}: ${line}  (${folder} may include only folders before it in src/${layer}: ${stated})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  foreach(e ${unused})
    string(REGEX REPLACE ":.*" "" file "${e}")
    if(NOT EXISTS "${SOURCE_DIR}/${file}")
      continue()
    endif()
    message(WARNING "Layer rule: the exception \"${e}\" is no longer needed; remove it from cmake/CheckLayers.cmake")
  endforeach()
  set(broken "${broken}" PARENT_SCOPE)
endfunction()

check_folder(game "${backend_include}" "the game reaches backends only through src/platform")
check_folder(app "${backend_include}" "the app reaches backends only through src/platform")
check_folder(platform "${upper_include}" "the engine knows nothing of the game or the app")
check_order(platform "${platform_order}" "")
check_order(game "${game_order}" "${game_exceptions}")

if(broken)
  message(FATAL_ERROR "Layer rule broken:${broken}")
endif()
file(WRITE "${STAMP}" "ok\n")
