// The three standard streams of a process that starts without some of them.
//
// A program started with standard input, output or error closed would hand
// out that descriptor number to the next file it opens, and then write its
// normal output or its error lines into that file (a capture file, the lab
// file). Both tools therefore make sure the standard streams are open before
// they open anything else.
#pragma once

// Opens each closed standard stream on the null device. False when one of
// them is closed and cannot be opened.
bool openStandardStreams();
