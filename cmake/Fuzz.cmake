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

foreach(area
    platform/os platform/sysinfo platform/longlink
    pc-common/log/mask pc-common/net pc-common/scramble pc-common/log pc-common/profile pc-common/engine pc-common/longLinkManager pc-common/pingback pc-common/qos
    classroom/core)
  add_subdirectory(${area})
endforeach()

enable_testing()
add_subdirectory(tests/fuzz)
