# Headless screenshots take the screen's size: --window for a scene run, the
# `window` verb inside a script. Runs PROGRAM both ways into DIR and reads each
# PNG's width and height from its header.
function(png_size file out)
  file(READ ${file} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${PROGRAM} --headless --prefs ${DIR}/prefs.db --scene Mainmenu
                        --window 640x480
                        --screenshot ${DIR}/scene.png RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scene run failed (${status}):\n${err}")
endif()
png_size(${DIR}/scene.png size)
if(NOT size STREQUAL "640x480")
  message(FATAL_ERROR "--window 640x480 wrote a ${size} screenshot")
endif()

file(WRITE ${DIR}/shape.ht "load Mainmenu\nwindow 700x300\nscreenshot ${DIR}/verb.png\n")
execute_process(COMMAND ${PROGRAM} --headless --window 640x480 --script ${DIR}/shape.ht
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the script failed (${status}):\n${err}")
endif()
png_size(${DIR}/verb.png size)
if(NOT size STREQUAL "700x300")
  message(FATAL_ERROR "after `window 700x300` the screenshot verb wrote ${size}")
endif()
