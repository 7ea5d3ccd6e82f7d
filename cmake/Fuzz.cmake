# The fuzz build: libFuzzer targets under tests/fuzz and the libraries they
# link, every one compiled with AddressSanitizer and UndefinedBehaviorSanitizer
# so that a fault in library code shows too. Each target becomes a CTest test
# that mutates its seed corpus for LUMO_FUZZ_SECONDS.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LUMO_FUZZ_ONLY needs clang (CC=clang CXX=clang++)")
endif()
set(LUMO_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz test mutates its corpus")
set(LUMO_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${LUMO_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
add_link_options(${LUMO_FUZZ_FLAGS})

# Every area, as the full build has them, but none built for its own sake:
# only the libraries a fuzz target links (and theirs) are compiled.
foreach(area ${LUMO_AREAS})
  add_subdirectory(${area} EXCLUDE_FROM_ALL)
endforeach()
# The platform stub the reply targets answer through.
add_subdirectory(tests/fixtures ${CMAKE_BINARY_DIR}/fixtures EXCLUDE_FROM_ALL)

enable_testing()
add_subdirectory(tests/fuzz)
