# Tests: lumo_add_test(tst_x.cpp PROGRAM <program>) in tests/<room>/<area>/ makes the test and its
# executable <program>_x (without PROGRAM, as in platform/ and pc-common/: <room>_x, e.g. pc_common_x),
# labelled <room>, <room>-<area> and <program>: `ctest -L groupdesk`, `-L pc-common`, `-L classroom-core`.

# lumo_add_library(<target> [ONLY <classes>...] [EXCEPT <classes>...] [SOURCES <files>...] [LIBS <libs>...])
#   A static library of every .cpp/.h in the calling folder (not below it);
#   ONLY takes just the named classes (<name>.cpp/.h), EXCEPT all but them,
#   and a name without its files is an error, so no list keeps a class that
#   moved. A folder so gives the classes that know no program a library of
#   their own: a library's moc output is one object, and linking one of its
#   QObject classes pulls in every class of that library.
#   It is linked as lumo::<name> (the target without "lumo_"; see lumo_library_names).
function(lumo_add_library target)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES;ONLY;EXCEPT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(stems)
  foreach(s ${srcs})
    get_filename_component(stem ${s} NAME_WE)
    list(APPEND stems ${stem})
  endforeach()
  foreach(name ${A_ONLY} ${A_EXCEPT})
    if(NOT name IN_LIST stems)
      message(FATAL_ERROR "lumo_add_library(${target}): ${CMAKE_CURRENT_SOURCE_DIR} has no ${name}.cpp or ${name}.h")
    endif()
  endforeach()
  if(A_ONLY OR A_EXCEPT)
    set(kept)
    foreach(s ${srcs})
      get_filename_component(stem ${s} NAME_WE)
      list(FIND A_ONLY ${stem} in_only)
      list(FIND A_EXCEPT ${stem} in_except)
      if((A_ONLY AND in_only GREATER -1) OR (A_EXCEPT AND in_except EQUAL -1))
        list(APPEND kept ${s})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  if(NOT srcs AND NOT A_SOURCES)
    # Nothing written yet: an empty interface keeps dependants linking.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${A_LIBS})
  else()
    add_library(${target} STATIC ${srcs} ${A_SOURCES})
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
  lumo_library_names(${target})
endfunction()

# lumo_library_names(<target>)
#   The public side of a library of ours: the ALIAS lumo::<name> it is linked
#   by, and the source root as its public include folder, so that another
#   folder includes its headers by their folder path
#   ("onetoone-sitin/link/SocketHandler.h"), never by "../" or by a bare name
#   that another folder also has. Its own folder stays public for the tests,
#   which include a header of what they test by its bare name.
function(lumo_library_names target)
  string(REGEX REPLACE "^lumo_" "" name ${target})
  add_library(lumo::${name} ALIAS ${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

# Environment every test runs in: headless Qt, a private HOME and runtime dir
# so that tests never touch the developer's Documents folder.
set(LUMO_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  QT_QUICK_BACKEND=software
  QTWEBENGINE_DISABLE_SANDBOX=1
  "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"
  QT_LOGGING_RULES=qt.qpa.*=false)

# The name and labels of a test from its file stem, its folder and its program
# (see the top of this file). Labels are lowercase.
function(_lumo_test_identity stem program name_var labels_var)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(TOLOWER "${rel}" rel)
  string(REPLACE "/" ";" parts "${rel}")
  list(GET parts 0 room)
  set(labels ${room})
  list(LENGTH parts depth)
  if(depth GREATER 1)
    list(GET parts 1 area)
    list(APPEND labels ${room}-${area})
  endif()
  if(program)
    set(prefix ${program})
    list(APPEND labels ${program})
  else()
    string(REPLACE "-" "_" prefix ${room})
  endif()
  # tst_groupdeskstartup: groupdesk_startup, not groupdesk_groupdeskstartup.
  string(REGEX REPLACE "^tst_" "" stem ${stem})
  string(REGEX REPLACE "^${prefix}_?(.)" "\\1" stem ${stem})
  set(${name_var} ${prefix}_${stem} PARENT_SCOPE)
  set(${labels_var} ${labels} PARENT_SCOPE)
endfunction()

# The CTest side shared by every kind of test: time-out, private home, labels.
function(_lumo_register_test name timeout labels)
  if(NOT timeout)
    set(timeout 120)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  file(MAKE_DIRECTORY ${home})
  set(env ${LUMO_TEST_ENV} HOME=${home} XDG_RUNTIME_DIR=${home}/run ${ARGN})
  list(FILTER labels EXCLUDE REGEX "^$")
  list(REMOVE_DUPLICATES labels)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${env}" LABELS "${labels}")
endfunction()

# The folder macros (LUMO_FIXTURES_DIR, LUMO_BIN_DIR) hold absolute paths of
# this checkout, which the shared compiler cache cannot reuse across
# checkouts: only tests whose sources use them, or include a test header that
# does, get them. _lumo_path_headers: the basenames of those headers,
# transitively, found once per configure.
function(_lumo_path_headers out)
  get_property(done GLOBAL PROPERTY LUMO_PATH_HEADERS_DONE)
  if(NOT done)
    file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/bench/*.h)
    set(users)
    foreach(h ${headers})
      file(STRINGS ${h} hit REGEX "LUMO_(FIXTURES|BIN)_DIR" LIMIT_COUNT 1)
      if(hit)
        get_filename_component(n ${h} NAME)
        list(APPEND users ${n})
      endif()
    endforeach()
    # Headers that include one of those use them too.
    set(grew TRUE)
    while(grew)
      set(grew FALSE)
      string(REPLACE "." "\\." alternatives "${users}")
      string(REPLACE ";" "|" alternatives "${alternatives}")
      foreach(h ${headers})
        get_filename_component(n ${h} NAME)
        if(users AND NOT n IN_LIST users)
          file(STRINGS ${h} hit REGEX "#include [\"<]([^\">]*/)?(${alternatives})[\">]" LIMIT_COUNT 1)
          if(hit)
            list(APPEND users ${n})
            set(grew TRUE)
          endif()
        endif()
      endforeach()
    endwhile()
    # A header that starts to use them must reach its tests at the next build.
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
    set_property(GLOBAL PROPERTY LUMO_PATH_HEADERS "${users}")
    set_property(GLOBAL PROPERTY LUMO_PATH_HEADERS_DONE TRUE)
  endif()
  get_property(users GLOBAL PROPERTY LUMO_PATH_HEADERS)
  set(${out} "${users}" PARENT_SCOPE)
endfunction()

# True in out when one of the files uses a folder macro, directly or through a header.
function(_lumo_uses_paths out)
  _lumo_path_headers(users)
  string(REPLACE "." "\\." alternatives "${users}")
  string(REPLACE ";" "|" alternatives "${alternatives}")
  set(pattern "LUMO_(FIXTURES|BIN)_DIR")
  if(alternatives)
    set(pattern "${pattern}|#include [\"<]([^\">]*/)?(${alternatives})[\">]")
  endif()
  set(result FALSE)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    if(EXISTS ${abs} AND NOT IS_DIRECTORY ${abs} AND abs MATCHES "\\.(cpp|h|cc)$")
      file(STRINGS ${abs} hit REGEX "${pattern}" LIMIT_COUNT 1)
      if(hit)
        set(result TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# lumo_add_test(<source.cpp> [PROGRAM p] [LIBS <libs>...] [SOURCES extra...] [ENV k=v...] [TIMEOUT s] [LABELS l...]
#               [FUNCTIONS f...])
#   One QtTest source becomes one executable and one CTest test, named as above;
#   with FUNCTIONS, one CTest test per test function instead (<name>_<function>,
#   lowercase), for long runs that ctest can then spread over its jobs.
function(lumo_add_test src)
  cmake_parse_arguments(A "" "TIMEOUT;PROGRAM" "LIBS;SOURCES;ENV;LABELS;FUNCTIONS" ${ARGN})
  get_filename_component(stem ${src} NAME_WE)
  _lumo_test_identity(${stem} "${A_PROGRAM}" name labels)
  add_executable(${name} ${src} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${A_LIBS})
  # Test helpers of other folders by their path from the root, as product headers.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  _lumo_uses_paths(uses ${src} ${A_SOURCES})
  if(uses)
    target_compile_definitions(${name} PRIVATE LUMO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures" LUMO_BIN_DIR="${LUMO_BIN_DIR}")
  else()
    # Configure again when the test starts to use them.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src} ${A_SOURCES})
  endif()
  if(NOT A_FUNCTIONS)
    add_test(NAME ${name} COMMAND ${name})
    set(home ${CMAKE_BINARY_DIR}/testhome/${name})
    _lumo_register_test(${name} "${A_TIMEOUT}" "${labels};${A_LABELS}" XDG_DOCUMENTS_DIR=${home}/Documents ${A_ENV})
  endif()
  foreach(f ${A_FUNCTIONS})
    string(TOLOWER "${name}_${f}" test)
    add_test(NAME ${test} COMMAND ${name} ${f})
    set(home ${CMAKE_BINARY_DIR}/testhome/${test})
    _lumo_register_test(${test} "${A_TIMEOUT}" "${labels};${A_LABELS}" XDG_DOCUMENTS_DIR=${home}/Documents ${A_ENV})
  endforeach()
endfunction()

# lumo_add_tests([PROGRAM p] [LIBS ...]) : every tst_*.cpp in the calling folder, each with the same libraries.
function(lumo_add_tests)
  cmake_parse_arguments(A "" "PROGRAM" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(t ${tests})
    lumo_add_test(${t} PROGRAM "${A_PROGRAM}" LIBS ${A_LIBS})
  endforeach()
endfunction()

# lumo_add_bench(<source.cpp> [LIBS ...]) : one Google Benchmark program under bench/.
function(lumo_add_bench src)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()

# lumo_check_reached(<dir> [EXCEPT <subfolders>...]) : an error unless every
#   folder below <dir> with a CMakeLists.txt was added (but those below the
#   named subfolders, which another build adds).
function(lumo_check_reached dir)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  set(reached)
  set(todo ${dir})
  while(todo)
    list(POP_FRONT todo d)
    get_property(subs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND reached ${subs})
    list(APPEND todo ${subs})
  endwhile()
  file(GLOB_RECURSE lists RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  foreach(l ${lists})
    get_filename_component(sub ${l} DIRECTORY)
    string(REGEX REPLACE "/.*" "" top ${sub})
    if(NOT top IN_LIST A_EXCEPT AND NOT ${dir}/${sub} IN_LIST reached)
      message(FATAL_ERROR "${dir}/${sub} has a CMakeLists.txt but no list adds it")
    endif()
  endforeach()
endfunction()

# lumo_optional(<var> <targets>...) : appends those targets that exist to <var>.
macro(lumo_optional var)
  foreach(t ${ARGN})
    if(TARGET ${t})
      list(APPEND ${var} ${t})
    endif()
  endforeach()
endmacro()

# lumo_make_qrc(<out.qrc> <folder> [prefix] [ONLY <regex>] [EXCLUDE <regex>...]) : a resource
#   file listing every file below <folder> (those matching ONLY, but none
#   matching an EXCLUDE), under "/" or the given prefix (another program's
#   views beside the own qrc:/main.qml), written while configuring, so that
#   tools reading it then (the QML compiler) find it.
function(lumo_make_qrc out folder)
  cmake_parse_arguments(A "" "ONLY" "EXCLUDE" ${ARGN})
  set(prefix "/")
  if(A_UNPARSED_ARGUMENTS)
    list(GET A_UNPARSED_ARGUMENTS 0 prefix)
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  list(FILTER files EXCLUDE REGEX "(^|/)(tests?/|\\.)|CMakeLists\\.txt$")
  if(A_ONLY)
    list(FILTER files INCLUDE REGEX "${A_ONLY}")
  endif()
  foreach(x ${A_EXCLUDE})
    list(FILTER files EXCLUDE REGEX "${x}")
  endforeach()
  list(SORT files)
  set(body "<RCC>\n  <qresource prefix=\"${prefix}\">\n")
  foreach(f ${files})
    string(APPEND body "    <file alias=\"${f}\">${folder}/${f}</file>\n")
  endforeach()
  string(APPEND body "  </qresource>\n</RCC>\n")
  # Rewritten only when it changes, so nothing rebuilds for nothing.
  set(old "")
  if(EXISTS ${out})
    file(READ ${out} old)
  endif()
  if(NOT old STREQUAL body)
    file(WRITE ${out} "${body}")
  endif()
endfunction()

# lumo_add_quick_test(<tst_name> QML_DIR <dir> SOURCES <main.cpp>... [PROGRAM p] [LIBS ...] [TIMEOUT s])
#   A Qt Quick Test program, named and labelled as lumo_add_test names a file;
#   its main comes from QUICK_TEST_MAIN or QUICK_TEST_MAIN_WITH_SETUP (register
#   native types or fakes in the setup). The tests find the production QML
#   under classroom/qml through the import path and as the file URL LUMO_QML_DIR.
function(lumo_add_quick_test stem)
  cmake_parse_arguments(A "" "QML_DIR;TIMEOUT;PROGRAM" "SOURCES;LIBS;ENV" ${ARGN})
  _lumo_test_identity(${stem} "${A_PROGRAM}" name labels)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::QuickTest Qt5::Quick Qt5::Qml ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    QUICK_TEST_SOURCE_DIR="${A_QML_DIR}"
    LUMO_QML_DIR="${CMAKE_SOURCE_DIR}/classroom/qml"
    LUMO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures" LUMO_BIN_DIR="${LUMO_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name} -input ${A_QML_DIR})
  _lumo_register_test(${name} "${A_TIMEOUT}" "${labels}" QML2_IMPORT_PATH=${CMAKE_SOURCE_DIR}/classroom/qml ${A_ENV})
endfunction()
