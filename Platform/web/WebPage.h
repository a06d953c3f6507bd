#pragma once
// What the platform asks of the page that hosts it (havrenna.html and its script): the
// canvas, the browser's full screen, the pointer, the cursor and the page's message line.

#include "Platform/system/Win32Types.h"

// Gives the canvas a drawing buffer of width x height (and, in a window, that CSS size too);
// `fullscreen` asks for the browser's full screen, where the canvas is letterboxed. False when
// the page has no canvas.
bool PageSetCanvasSize(int width, int height, bool fullscreen);
void PageLeaveFullscreen();
// The screen's size in CSS pixels.
void PageScreenSize(int* width, int* height);
// The pointer's position over the canvas, in canvas pixels.
POINT PagePointer();
void PageSetCursorVisible(bool visible);
// Shows a message box's caption and text on the page and in the console.
void PageShowMessage(const char* caption, const char* text, bool isError);
