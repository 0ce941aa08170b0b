// What a failed toolkit assertion does in the running program: it is written to the log at error
// level (file, line, function, condition, message) and the program goes on. The toolkit's own
// "An assertion failed!" box, in English and with "Stop" ending the program, never shows.
// The test binaries keep their own handler, under which an assertion fails the test.
#pragma once

// Installs the handler for the whole process.
void LogToolkitAssertions();
