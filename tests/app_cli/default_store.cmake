# Starts the real game twice without --prefs, with HOME (and XDG_DATA_HOME when
# XDG is set) pointed at a fresh folder: the first run must create the player's
# store in the data folder and the second must open it with the first run's
# values; a script then reads them back from that file.
# -DPROGRAM=... -DWORK=folder -DXDG=ON|OFF -DCHECK=script.ht
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{HOME} ${WORK}/home)
if(XDG)
  set(ENV{XDG_DATA_HOME} ${WORK}/data)
  set(store ${WORK}/data/happyteeth/prefs.db)
else()
  unset(ENV{XDG_DATA_HOME})
  set(store ${WORK}/home/.local/share/happyteeth/prefs.db)
endif()

# `keys` is a regular expression for the number of keys the run found.
function(run_game keys)
  execute_process(COMMAND ${PROGRAM} --headless --seconds 1
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the game exited with ${status}:\n${out}${err}")
  endif()
  set(want "opened '${store}' with ${keys} keys")
  string(REGEX MATCH "${want}" found "${out}${err}")
  if(NOT found)
    message(FATAL_ERROR "expected \"${want}\" in:\n${out}${err}")
  endif()
endfunction()

run_game(0)
if(NOT EXISTS ${store})
  message(FATAL_ERROR "the first run left no store at ${store}")
endif()
run_game("[1-9][0-9]*")
execute_process(COMMAND ${PROGRAM} --headless --prefs ${store} --script ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the store does not hold the first run's values:\n${out}${err}")
endif()
