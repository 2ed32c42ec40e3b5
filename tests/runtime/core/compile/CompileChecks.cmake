# Dispatching an event class that does not clone as itself must not compile.
# Each check compiles one case of UntypedEventDispatch.cxx on its own; case 0
# shows the file compiles when nothing is wrong.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(_source ${CMAKE_CURRENT_LIST_DIR}/UntypedEventDispatch.cxx)
  set(_names TypedEventsCompile UntypedEventIsRefused SharedUntypedEventIsRefused SubclassWithoutEventOfIsRefused)
  foreach(_check RANGE 3)
    list(GET _names ${_check} _name)
    add_test(NAME CompileCheck.${_name}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -DCHECK=${_check} -I${PROJECT_SOURCE_DIR} ${_source})
    if(_check GREATER 0)
      set_tests_properties(CompileCheck.${_name} PROPERTIES PASS_REGULAR_EXPRESSION "TypedEvent")
    endif()
  endforeach()
endif()
