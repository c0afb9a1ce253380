#pragma once
// The window's client area as drawn, into a 24-bit BMP file: its pixels are at client
// coordinates, which the label dump gives the areas in.
#include <windows.h>

#include <string>

// Copies the window's pixels from its DC after a full repaint (Wine's PrintWindow leaves out
// the child controls). False, with nothing promised about the file, when a step fails.
bool SaveWindowBitmap(HWND window, const std::wstring& path);
