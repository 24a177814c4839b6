# A development key pair for update packages on a workstation: the simulator
# signs its update cards with it, the tests sign theirs, and its public key is
# what a workstation's device root trusts. Made once per build folder; an
# instrument build has none (its trusted keys are the maker's release keys).
if(DETECTOR_DEVICE_BUILD)
  return()
endif()
set(DETECTOR_DEVELOPMENT_KEY "${CMAKE_BINARY_DIR}/update-keys/development.key")
set(DETECTOR_DEVELOPMENT_PUBLIC_KEY "${CMAKE_BINARY_DIR}/update-keys/development.pem")
if(NOT EXISTS "${DETECTOR_DEVELOPMENT_PUBLIC_KEY}")
  find_program(DETECTOR_OPENSSL_PROGRAM openssl REQUIRED)
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/update-keys")
  execute_process(COMMAND "${DETECTOR_OPENSSL_PROGRAM}" genpkey -algorithm ed25519 -out "${DETECTOR_DEVELOPMENT_KEY}"
    RESULT_VARIABLE made_private)
  execute_process(COMMAND "${DETECTOR_OPENSSL_PROGRAM}" pkey -in "${DETECTOR_DEVELOPMENT_KEY}" -pubout
    -out "${DETECTOR_DEVELOPMENT_PUBLIC_KEY}" RESULT_VARIABLE made_public)
  if(NOT made_private EQUAL 0 OR NOT made_public EQUAL 0)
    message(FATAL_ERROR "cannot make the development update key pair")
  endif()
endif()
