# Writes the Windows package's plain-text readme: what the program needs and how it starts,
# then its switches as `havrenna --help` prints them (the native program, built from the same
# text) and README.md's sections on the keys, the exit status and the files it writes, with
# their tables laid out as plain columns. Lines end in CR LF, for any Windows text viewer.
#   cmake -DHELP_PROGRAM=<native havrenna> -DREADME=<README.md> -DVERSION=<x.y.z>
#         -DOUTPUT=<README.txt> -P WindowsReadme.cmake

execute_process(COMMAND ${HELP_PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${HELP_PROGRAM} --help failed (${status})")
endif()
string(REPLACE "Usage: havrenna " "Usage: havrenna.exe " help "${help}")

# Plain ASCII for any Windows text viewer; semicolons kept out of CMake's list splitting.
file(READ ${README} content)
string(REPLACE "—" "-" content "${content}")
string(REPLACE ";" "<semicolon>" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

# The lines of the README section headed "## <title>", as plain text.
function(readme_section title out)
  set(inside FALSE)
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(line STREQUAL "## ${title}")
        set(inside TRUE)
        continue()
      elseif(inside)
        break()
      endif()
    endif()
    if(NOT inside)
      continue()
    endif()
    string(REPLACE "`" "" line "${line}")
    if(line MATCHES "^\\|[-| ]+\\|$")
      continue()
    endif()
    if(line MATCHES "^\\| (.*) \\|$")
      # A table row: its first cell padded to a column, the others after it.
      string(REPLACE " | " ";" cells "${CMAKE_MATCH_1}")
      list(POP_FRONT cells first)
      list(JOIN cells "  " rest)
      string(LENGTH "${first}" width)
      set(pad "")
      if(width LESS 24)
        math(EXPR missing "24 - ${width}")
        string(REPEAT " " ${missing} pad)
      endif()
      set(line "  ${first}${pad}  ${rest}")
    endif()
    # What differs on Windows: no build folder, and the log's copy goes to the debugger output.
    string(REPLACE " (the build folder with make run)" "" line "${line}")
    string(REPLACE "Each line is also copied to" "Each line is also copied to the debugger output" line "${line}")
    if(line STREQUAL "  standard error.")
      set(line "  (DebugView shows it; under Wine, WINEDEBUG=+debugstr).")
    endif()
    string(REPLACE "<semicolon>" ";" line "${line}")
    string(APPEND text "${line}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

readme_section("Keys" keys)
readme_section("Exit status" exit_status)
readme_section("Files it writes" files)

set(title "Havrenna ${VERSION} for Windows")
string(LENGTH "${title}" title_length)
string(REPEAT "=" ${title_length} underline)
set(text "${title}
${underline}

A real-time demo: a 320-second camera flight through a 3D museum whose exhibits are live
classic demo effects, in step with its own music, ending in a fade to black.

What it needs
-------------

64-bit Windows with Direct3D 9, which every Windows since Vista has. Nothing is installed:
havrenna.exe carries all of its data, and needs no DirectX redistributable and no other DLL.
Double-click havrenna.exe: the settings dialog opens (resolution, colour depth, windowed,
wait for retrace, multisampling, trilinear filtering); \"Start Demo\" plays the show.

It also runs under Wine on Linux (Wine 8 or later, 64-bit):

    wine64 havrenna.exe

havrenna-capture.exe draws any moment of the show into a PNG file without showing a window
(havrenna-capture.exe --at 42.5 --png still.png); it writes no video on Windows (use --frames
for numbered PNG files). havrenna-capture.exe --help lists its switches.

Command line
------------

${help}
Keys
----
${keys}
Exit status
-----------
${exit_status}
Files it writes
---------------
${files}
The copyright and licence are in copyright.txt.
")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
