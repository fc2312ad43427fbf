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
    std::vector<std::string> args = kova::Utf8Arguments(argc, argv);
    // Double-clicked, the program shows what it does and keeps its window until it is read.
    const bool ownConsole = kova::HasConsoleOfItsOwn();
    if (ownConsole && args.empty()) args = {"--help"};
    const int code = kova::RunCli(args, out, err);
    if (ownConsole) kova::WaitForEnter(out);
    return code;
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kova::RunCli(args, std::cout, std::cerr);
}
#endif
