# detector_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [WIDGETS] [LABELS <labels...>])
# One executable per test source group, linked against the layer libraries
# (never recompiling their sources). WIDGETS tests get the offscreen platform.
# Labels say where a test cannot run: e2e (over the simulator), fuzz (clang
# and sanitizers), host-only (needs the device root's stand-ins, which a device
# build does not use), starts-programs (runs programs of the build as children).

# Sanitizer run-time options for every test of a DETECTOR_SANITIZE build. Any
# report fails the test; leaks are checked, with suppressions only for leaks
# that stay inside Qt's plugins and the system libraries they load; those are
# told apart by the whole allocation stack, hence the slow unwinder on malloc
# (Qt is built without frame pointers).
set(DETECTOR_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen" "QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu")
if(DETECTOR_SANITIZE)
  list(APPEND DETECTOR_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_strndup=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

function(detector_add_test)
  cmake_parse_arguments(T "WIDGETS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt5::Test detector_test_support ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${DETECTOR_TEST_ENVIRONMENT}" TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
