# cmake -DCHECK=<CheckLayers.cmake> -DSOURCE_DIR=<tree> -P expectoffences.cmake
# The layer check on a tree built to break every rule: it must fail and name
# each offence.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree that breaks the layers")
endif()
foreach(expected
    "platform/low.h includes \"high.h\" of the app layer, above platform"
    "platform/CMakeLists.txt: detector_low links detector_high of the app layer, above platform"
    "bus/CMakeLists.txt: detector_line links Qt5::Widgets; the bus uses QtCore and QtSerialPort only")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${expected}")
  endif()
endforeach()
