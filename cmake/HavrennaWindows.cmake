# The Windows version, cross-compiled with MinGW-w64 (cmake/MinGW-w64.cmake): the production's
# code, the project's D3DX and base libraries and the Windows back end (Platform/windows) on
# the system's own windows.h, mmsystem.h and d3d9.h, linked statically, so that the programs
# need only Windows' own DLLs. `make windows` configures it; the show's data come from the
# native build (the generators only run natively) and are embedded as the programs' resources.
#   HAVRENNA_WINDOWS_DEPS    where scripts/windows-deps installed libpng, libjpeg-turbo, mpg123
#   HAVRENNA_NATIVE_BUILD    the native build folder: its store list and generated data
#   HAVRENNA_WINDOWS_OUTPUT  the folder the programs are written to (build-windows)

set(HAVRENNA_WINDOWS_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/windows-deps")
set(HAVRENNA_NATIVE_BUILD "" CACHE PATH "The native build folder, with the generated store")
set(HAVRENNA_WINDOWS_OUTPUT "${CMAKE_SOURCE_DIR}/build-windows" CACHE PATH "Where the programs go")
foreach(required HAVRENNA_WINDOWS_DEPS HAVRENNA_NATIVE_BUILD)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set: build the Windows version with `make windows`")
  endif()
endforeach()
set(HAVRENNA_STORE_MANIFEST ${HAVRENNA_NATIVE_BUILD}/store/havrenna_store/manifest.txt)
set(HAVRENNA_DIALOG_DIR ${HAVRENNA_NATIVE_BUILD}/data/dialog)

# Every library and program, with the system's headers: min and max stay functions.
add_compile_definitions(NOMINMAX)
# printf and its kin as C99 has them (%zu, %lld), not the old C runtime's: the format checks
# then hold as natively.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
# No DLL of the compiler's (libstdc++, libgcc, winpthread) travels with the programs.
add_link_options(-static)
# The ELF-only hardening of the native programs; the linker's defaults for Windows already
# mark the programs relocatable (ASLR) and their data not executable (DEP).
set(HAVRENNA_PROGRAM_LINK_OPTIONS "")

function(havrenna_windows_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${file}
    INTERFACE_INCLUDE_DIRECTORIES ${HAVRENNA_WINDOWS_DEPS}/include)
endfunction()
# zlib is Debian's MinGW build (libz-mingw-w64-dev), in the cross compiler's own folders.
add_library(ZLIB::ZLIB STATIC IMPORTED GLOBAL)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION /usr/x86_64-w64-mingw32/lib/libz.a)
havrenna_windows_library(PNG::PNG ${HAVRENNA_WINDOWS_DEPS}/lib/libpng16.a)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
havrenna_windows_library(JPEG::JPEG ${HAVRENNA_WINDOWS_DEPS}/lib/libjpeg.a)
havrenna_windows_library(MPG123::MPG123 ${HAVRENNA_WINDOWS_DEPS}/lib/libmpg123.a)
# The static library's own needs, as its pkg-config file lists them.
set_property(TARGET MPG123::MPG123 PROPERTY INTERFACE_LINK_LIBRARIES shlwapi)
set(HAVRENNA_MPG123 MPG123::MPG123)
find_package(Threads REQUIRED)
