# tessix_library(NAME DIR DEPS...) builds every .cpp of DIR into a static library whose headers are
# included as "<dir-name>/<file>.h". The library exposes only its own folder: its include root in the build
# tree holds one link, named like DIR, to DIR. A file thus finds the headers of the libraries its target
# links (directly or through the DEPS of those) and no others.
function(tessix_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  get_filename_component(folder ${dir} NAME)
  set(include_root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${dir} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tessix_test(NAME DIR LIBS...) builds every .cpp of DIR into one GoogleTest program registered with CTest;
# its tests carry the label NAME, so `ctest -L` picks one program's tests.
function(tessix_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TESSIX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()

# tessix_qt_test(NAME) registers the Qt Test program NAME with CTest, run offscreen through
# cmake/run_qt_test.sh so that a program that passed with a skipped function reads as skipped.
function(tessix_qt_test name)
  set(ctest_seconds 300)
  # The runner ends the program first, so CTest's time-out never leaves it running.
  math(EXPR runner_seconds "${ctest_seconds} - 15")
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/cmake/run_qt_test.sh ${runner_seconds} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ctest_seconds}
                                          SKIP_RETURN_CODE 77 LABELS ${name})
endfunction()
