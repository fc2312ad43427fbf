// make-demo [--full] DIR: writes demo.lde, lde.exe and demo.chr into DIR; with --full the
// save has every slot occupied.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "demo_data.h"
#include "text/path_text.h"

namespace {

int MakeDemo(const std::vector<std::string>& args) {
    const bool full = args.size() == 2 && args[0] == "--full";
    if (args.size() != 1 && !full) {
        std::cerr << "usage: make-demo [--full] DIR\n";
        return 2;
    }
    try {
        using kova::demo::Occupancy;
        kova::demo::Files files =
            kova::demo::WriteFiles(kova::PathFromUtf8(args.back()), full ? Occupancy::EverySlot : Occupancy::Demo);
        using kova::PathToUtf8;
        std::cout << PathToUtf8(files.save) << '\n'
                  << PathToUtf8(files.gameExe) << '\n'
                  << PathToUtf8(files.character) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "make-demo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

#ifdef _WIN32
// The wide entry point, so that a folder outside the ANSI code page arrives whole.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(kova::PathToUtf8(std::filesystem::path(argv[i])));
    return MakeDemo(args);
}
#else
int main(int argc, char** argv) { return MakeDemo(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
