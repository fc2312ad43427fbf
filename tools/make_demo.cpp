// make-demo [--full] DIR: writes demo.lde, lde.exe and demo.chr into DIR; with --full the
// save has every slot occupied. --help prints the usage.
#include <iostream>
#include <string>
#include <vector>

#include "demo_command.h"

#ifdef _WIN32
#include <filesystem>

#include "text/path_text.h"

// The wide entry point, so that a folder outside the ANSI code page arrives whole.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(kova::PathToUtf8(std::filesystem::path(argv[i])));
    return kova::demo::RunMakeDemo(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    return kova::demo::RunMakeDemo(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
