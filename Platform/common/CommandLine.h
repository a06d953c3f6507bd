#pragma once
// The program's arguments as the shell split them, one element per argument, kept for the
// entry point the way the platform's C runtime keeps __argc and __argv: a file name with a
// blank in it stays one argument.

// Records the arguments after the program's own name; the array must outlive the program.
void SetProgramArguments(int count, char** arguments);
// False when none were recorded (a caller that only has the command-line text).
bool GetProgramArguments(int& count, char**& arguments);
