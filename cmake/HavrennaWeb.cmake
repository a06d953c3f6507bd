# The browser version, configured with Emscripten (emcmake): the production's code and the
# platform layers with their browser back end (Platform/web) in place of the SDL2 + EGL one.
# `make web` configures it; the show's data come from the native build's store (the
# generators only run natively).
#   HAVRENNA_WEB_DEPS    where scripts/web-deps installed zlib, libpng and libjpeg-turbo
#   HAVRENNA_STORE_BLOB  the native build's packed store (build/store/havrenna_store/store.bin)
#   HAVRENNA_WEB_OUTPUT  the folder to host (build-web)

set(HAVRENNA_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/web-deps")
set(HAVRENNA_STORE_BLOB "" CACHE FILEPATH "The native build's packed store")
set(HAVRENNA_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "The folder the page is written to")
foreach(required HAVRENNA_WEB_DEPS HAVRENNA_STORE_BLOB)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set: build the browser version with `make web`")
  endif()
endforeach()

# The three C libraries, from Debian's sources compiled with emcc.
function(havrenna_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${HAVRENNA_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${HAVRENNA_WEB_DEPS}/include)
endfunction()
havrenna_web_library(ZLIB::ZLIB libz.a)
havrenna_web_library(PNG::PNG libpng16.a)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
havrenna_web_library(JPEG::JPEG libjpeg.a)

# Compressed copies (.br, .gz) beside what a visitor downloads, for a host to send to browsers
# that accept them (Tools/web/precompress.mjs); node runs Emscripten's tools, so it is there.
find_program(HAVRENNA_NODE NAMES node nodejs REQUIRED)
set(HAVRENNA_PRECOMPRESS ${HAVRENNA_NODE} ${CMAKE_SOURCE_DIR}/Tools/web/precompress.mjs)
