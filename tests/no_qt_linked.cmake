# Fails when a program given after the script links a Qt library: the
# Qt-free test programs stand for the layers below platform/qt.
# cmake -P no_qt_linked.cmake PROGRAM...
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  set(program "${CMAKE_ARGV${i}}")
  execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd could not read ${program}")
  endif()
  string(REGEX MATCHALL "libQt[^ \t\n]*" qt "${libraries}")
  list(REMOVE_DUPLICATES qt)
  if(qt)
    message(FATAL_ERROR "${program} links ${qt}")
  endif()
  message(STATUS "${program}: no Qt library")
endforeach()
