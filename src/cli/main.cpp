#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

#ifdef _WIN32
#include <windows.h>

#include "cli/console_output.h"

// The wide entry point: the command line as Windows holds it, whatever the ANSI code page.
int wmain(int argc, wchar_t** argv) {
    kova::HandleOutputBuffer outBuffer(GetStdHandle(STD_OUTPUT_HANDLE));
    kova::HandleOutputBuffer errBuffer(GetStdHandle(STD_ERROR_HANDLE));
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    err.setf(std::ios::unitbuf);  // as std::cerr: a message is out before anything else happens
    return kova::RunCli(kova::Utf8Arguments(argc, argv), out, err);
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kova::RunCli(args, std::cout, std::cerr);
}
#endif
