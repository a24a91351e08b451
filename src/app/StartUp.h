#pragma once

// The program: driver check, folders, UI framework over uires/, language, control classes,
// settings, single-instance test, main window, message loop and teardown, in this order.
// Returns the process exit code: the message loop's result, or 0 for a second start.
int RunKbCompanion(int argc, char** argv);
