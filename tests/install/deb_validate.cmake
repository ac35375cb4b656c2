# Builds the .deb from the build folder BUILD, unpacks it into a scratch root
# under WORK and runs the unpacked game's `validate` there, without HT_ASSETS,
# from inside the root: the installed assets must be found beside the binary.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/root)
execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -B ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB deb ${WORK}/happyteeth_*.deb)
if(NOT status EQUAL 0 OR NOT deb)
  message(FATAL_ERROR "cpack failed (${status}):\n${out}${err}")
endif()
execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libsdl2-2.0-0" OR depends MATCHES "-dev")
  message(FATAL_ERROR "the package's dependencies are not the runtime libraries: ${depends}")
endif()
execute_process(COMMAND dpkg-deb -x ${deb} ${WORK}/root RESULT_VARIABLE status)
foreach(f usr/bin/happyteeth usr/share/applications/happyteeth.desktop
          usr/share/icons/hicolor/scalable/apps/happyteeth.svg
          usr/share/happyteeth/assets/scenes/build.json)
  if(NOT EXISTS ${WORK}/root/${f})
    message(FATAL_ERROR "the package has no ${f}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=HT_ASSETS ${WORK}/root/usr/bin/happyteeth validate
                WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "validate failed (${status}):\n${out}${err}")
endif()
if(NOT out MATCHES "assets: ${WORK}/root/usr/share/happyteeth/assets")
  message(FATAL_ERROR "the installed game did not use its own assets:\n${out}")
endif()
