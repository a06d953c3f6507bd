# Writes the resource script of the show's store from the native build's store list
# ("kind|name|file" lines): one `NAME KIND "file"` line per item, so that the resource compiler
# embeds each file as it is and FindResourceA finds it by the same kind and name as on every
# other platform. The dialog template and the icons are not taken raw: the dialog comes as a
# DIALOG statement and the icons as ICON statements, both written by the same generator as
# the store's items (make_dialog), so the system reads them as its own kinds.
#   cmake -DMANIFEST=<list> -DDIALOG_DIR=<dir> -DOUTPUT=<store.rc> -P StoreResources.cmake
file(STRINGS ${MANIFEST} items)
set(script "// Generated from ${MANIFEST}.\n")
string(APPEND script "#include \"${DIALOG_DIR}/dialog135.rc\"\n")
string(APPEND script "101 ICON \"${DIALOG_DIR}/icon101.ico\"\n")
string(APPEND script "134 ICON \"${DIALOG_DIR}/icon134.ico\"\n")
foreach(item IN LISTS items)
  if(NOT item MATCHES "^([^|]+)\\|([^|]+)\\|(.+)$")
    message(FATAL_ERROR "${MANIFEST}: not an item: ${item}")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(path ${CMAKE_MATCH_3})
  # Dialogs (5), icons (3) and icon groups (14) come from the statements above.
  if(kind MATCHES "^(3|5|14)$")
    continue()
  endif()
  # Unquoted names and kinds, which the resource compiler takes only from these characters.
  if(NOT name MATCHES "^[A-Za-z0-9_./]+$" OR NOT kind MATCHES "^[A-Za-z0-9_]+$" OR path MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${MANIFEST}: an item the resource compiler cannot name: ${item}")
  endif()
  string(APPEND script "${name} ${kind} \"${path}\"\n")
endforeach()
file(WRITE ${OUTPUT}.new "${script}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
