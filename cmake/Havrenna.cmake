# Build conventions shared by every folder of the project.

set(HAVRENNA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
if(HAVRENNA_WERROR)
  list(APPEND HAVRENNA_WARNINGS -Werror)
endif()

if(HAVRENNA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library for coverage, so the fuzzers can find their way in.
if(HAVRENNA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where generated data goes: the level with its textures, the paths, the beat script, the MP3.
set(HAVRENNA_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${HAVRENNA_DATA_DIR})

# The project's version for the programs' --version, from the one set in project().
add_library(havrenna_version INTERFACE)
target_compile_definitions(havrenna_version INTERFACE HAVRENNA_VERSION="${PROJECT_VERSION}")

# The installed programs resolve every symbol at start and keep their relocations read-only.
set(HAVRENNA_PROGRAM_LINK_OPTIONS -Wl,-z,relro -Wl,-z,now)

# Applies the project's warnings and include root to one of our own targets.
function(havrenna_target_defaults target)
  target_compile_options(${target} PRIVATE ${HAVRENNA_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# A static library made of every .cpp/.c/.S file in the calling folder.
#   havrenna_module(platform_system DEPS SDL2::SDL2)
function(havrenna_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    havrenna_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable made of every *_test.cpp in the calling folder, with the check that
# its tests released every headless device they made.
#   havrenna_tests(platform_system_tests DEPS platform_system)
# ALSO_ON_ES runs every test a second time, named es/<test>, with the graphics layer on
# OpenGL ES (HAVRENNA_GL=es): for the tests that draw and read pixels back.
function(havrenna_tests name)
  cmake_parse_arguments(ARG "ALSO_ON_ES" "" "DEPS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/DevicesReleased.cpp)
  havrenna_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} platform_d3d9 GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 600)
  # The environment is set by a script CTest runs after discovery, on the list of tests that
  # discovery leaves in <name>_TESTS: handed to gtest_discover_tests' PROPERTIES, a list of
  # variables is split into separate arguments on the way and only its first one survives.
  set(environment HAVRENNA_SOURCE_DIR=${CMAKE_SOURCE_DIR} HAVRENNA_DATA_DIR=${HAVRENNA_DATA_DIR}
      LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp ${ARG_ENVIRONMENT})
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  set(script
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
      "endif()\n")
  if(ARG_ALSO_ON_ES)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX es/
      TEST_LIST ${name}_ES_TESTS
      PROPERTIES TIMEOUT 600)
    list(APPEND script
         "if(${name}_ES_TESTS)\n"
         "  set_tests_properties(\${${name}_ES_TESTS} PROPERTIES ENVIRONMENT [==[${environment};HAVRENNA_GL=es]==])\n"
         "endif()\n")
  endif()
  file(WRITE ${environment_script} ${script})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# One Google Benchmark executable made of every *_bench.cpp in the calling folder.
# `make bench` runs every benchmark registered here.
function(havrenna_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  havrenna_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY HAVRENNA_BENCHMARKS ${name})
endfunction()

# One libFuzzer target from one source file (configure with clang and -DHAVRENNA_FUZZ=ON).
#   havrenna_fuzzer(fuzz_level_loader level_loader_fuzz.cpp DEPS code_bsp SEEDS level)
# SEEDS names the kind of seed corpus it starts from (fuzz/seeds), DICT a dictionary file
# (fuzz/dict); both are optional. `make fuzz-run` runs every fuzzer registered here.
function(havrenna_fuzzer name source)
  cmake_parse_arguments(ARG "" "SEEDS;DICT" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  havrenna_target_defaults(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set(dict "")
  if(ARG_DICT)
    set(dict ${CMAKE_SOURCE_DIR}/fuzz/dict/${ARG_DICT})
  endif()
  set_property(GLOBAL APPEND PROPERTY HAVRENNA_FUZZERS "${name}|${ARG_SEEDS}|${dict}")
endfunction()

# Registers one item of the executable's embedded store.
#   havrenna_store_item(KIND BSP NAME REDESIGN_V3.BSP FILE ${HAVRENNA_DATA_DIR}/redesign_v3.bsp DEPENDS content_museum)
# KIND and NAME are texts, or numbers when they are made of digits only (KIND 10 is raw data,
# NAME 102 is the camera path). FILE is usually the output of a generator; DEPENDS names the
# custom target that produces it.
function(havrenna_store_item)
  cmake_parse_arguments(ARG "" "KIND;NAME;FILE" "DEPENDS" ${ARGN})
  if(NOT ARG_KIND OR NOT ARG_NAME OR NOT ARG_FILE)
    message(FATAL_ERROR "havrenna_store_item needs KIND, NAME and FILE")
  endif()
  set_property(GLOBAL APPEND PROPERTY HAVRENNA_STORE_ITEMS "${ARG_KIND}|${ARG_NAME}|${ARG_FILE}")
  set_property(GLOBAL APPEND PROPERTY HAVRENNA_STORE_FILES ${ARG_FILE})
  if(ARG_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY HAVRENNA_STORE_TARGETS ${ARG_DEPENDS})
  endif()
endfunction()

# Packs every registered item into the store linked into `havrenna` (defined in Tools/storepack).
function(havrenna_finish_store)
  if(COMMAND havrenna_pack_store)
    havrenna_pack_store()
  endif()
endfunction()

# Adds every immediate subfolder of the calling folder that has a CMakeLists.txt, in name order.
function(havrenna_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
