# lumo_add_library(<target> [LIBS <libs>...])
#   A static library of every .cpp/.h in the calling folder (not below it).
function(lumo_add_library target)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs AND NOT A_SOURCES)
    # Nothing written yet: an empty interface keeps dependants linking.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${srcs} ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
endfunction()

# Environment every test runs in: headless Qt, a private HOME and runtime dir
# so that tests never touch the developer's Documents folder.
set(LUMO_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  QT_QUICK_BACKEND=software
  QTWEBENGINE_DISABLE_SANDBOX=1
  "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"
  QT_LOGGING_RULES=qt.qpa.*=false)

# lumo_add_test(<source.cpp> [LIBS <libs>...] [SOURCES extra...] [ENV k=v...] [TIMEOUT s] [LABELS l...])
#   One QtTest source becomes one executable and one CTest test named after the file.
function(lumo_add_test src)
  cmake_parse_arguments(A "" "TIMEOUT" "LIBS;SOURCES;ENV;LABELS" ${ARGN})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${A_LIBS})
  target_compile_definitions(${name} PRIVATE LUMO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures" LUMO_BIN_DIR="${LUMO_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  file(MAKE_DIRECTORY ${home})
  set(env ${LUMO_TEST_ENV} HOME=${home} XDG_RUNTIME_DIR=${home}/run XDG_DOCUMENTS_DIR=${home}/Documents ${A_ENV})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${env}" LABELS "${A_LABELS}")
endfunction()

# lumo_add_tests([LIBS ...]) : every tst_*.cpp in the calling folder, each with the same libraries.
function(lumo_add_tests)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(t ${tests})
    lumo_add_test(${t} LIBS ${A_LIBS})
  endforeach()
endfunction()

# lumo_add_bench(<source.cpp> [LIBS ...]) : one Google Benchmark program under bench/.
function(lumo_add_bench src)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()

# lumo_optional(<var> <targets>...) : appends those targets that exist to <var>.
macro(lumo_optional var)
  foreach(t ${ARGN})
    if(TARGET ${t})
      list(APPEND ${var} ${t})
    endif()
  endforeach()
endmacro()

# lumo_make_qrc(<out.qrc> <folder>) : a resource file listing every file below <folder>.
function(lumo_make_qrc out folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  list(FILTER files EXCLUDE REGEX "(^|/)(tests?/|\\.)|CMakeLists\\.txt$")
  list(SORT files)
  set(body "<RCC>\n  <qresource prefix=\"/\">\n")
  foreach(f ${files})
    string(APPEND body "    <file alias=\"${f}\">${folder}/${f}</file>\n")
  endforeach()
  string(APPEND body "  </qresource>\n</RCC>\n")
  file(GENERATE OUTPUT ${out} CONTENT "${body}")
endfunction()

# lumo_add_quick_test(<name> QML_DIR <dir> SOURCES <main.cpp>... [LIBS ...] [TIMEOUT s])
#   A Qt Quick Test program; its main comes from QUICK_TEST_MAIN or
#   QUICK_TEST_MAIN_WITH_SETUP (register native types or fakes in the setup).
#   The tests find the production QML under classroom/qml through the import
#   path and as the file URL LUMO_QML_DIR.
function(lumo_add_quick_test name)
  cmake_parse_arguments(A "" "QML_DIR;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::QuickTest Qt5::Quick Qt5::Qml ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    QUICK_TEST_SOURCE_DIR="${A_QML_DIR}"
    LUMO_QML_DIR="${CMAKE_SOURCE_DIR}/classroom/qml"
    LUMO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures" LUMO_BIN_DIR="${LUMO_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name} -input ${A_QML_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  file(MAKE_DIRECTORY ${home})
  set(env ${LUMO_TEST_ENV} HOME=${home} XDG_RUNTIME_DIR=${home}/run
      QML2_IMPORT_PATH=${CMAKE_SOURCE_DIR}/classroom/qml ${A_ENV})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
