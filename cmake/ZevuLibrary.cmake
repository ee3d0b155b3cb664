# zv_subsystem(name deps...): a static library of every .cpp under src/<name>.
# Sources are globbed so that each subsystem's files can be added without touching this list.
function(zv_subsystem name)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${name}/*.cpp")
  if(NOT _src)
    set(_src "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(zv_${name} STATIC ${_src})
  target_include_directories(zv_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(zv_${name} PUBLIC ${ARGN} PRIVATE zv_warnings)
endfunction()

# zv_test_suite(name deps...): one GoogleTest binary of every .cpp under tests/<name>.
function(zv_test_suite name)
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp")
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src} ${CMAKE_SOURCE_DIR}/tests/support/test_support.cpp)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main zv_warnings)
  target_compile_definitions(test_${name} PRIVATE
    ZV_SHARED_DIR="${ZEVUVAR_SHARED_DIR}" ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZV_BIN_DIR="${ZEVUVAR_BIN_DIR}")
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name} TIMEOUT 300)
endfunction()
