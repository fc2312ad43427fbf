// make-demo [--full] DIR: writes demo.lde, lde.exe and demo.chr into DIR; with --full the
// save has every slot occupied.
#include <cstring>
#include <exception>
#include <iostream>

#include "demo_data.h"
#include "formats/path_text.h"

int main(int argc, char** argv) {
    const bool full = argc == 3 && std::strcmp(argv[1], "--full") == 0;
    if (argc != 2 && !full) {
        std::cerr << "usage: make-demo [--full] DIR\n";
        return 2;
    }
    try {
        using kova::demo::Occupancy;
        kova::demo::Files files = kova::demo::WriteFiles(argv[argc - 1], full ? Occupancy::EverySlot : Occupancy::Demo);
        using kova::PathToUtf8;
        std::cout << PathToUtf8(files.save) << '\n' << PathToUtf8(files.gameExe) << '\n' << PathToUtf8(files.character) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "make-demo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
