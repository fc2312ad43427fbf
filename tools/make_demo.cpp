// make-demo DIR: writes demo.lde, lde.exe and demo.chr into DIR.
#include <exception>
#include <iostream>

#include "demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-demo DIR\n";
        return 2;
    }
    try {
        kova::demo::Files files = kova::demo::WriteFiles(argv[1]);
        std::cout << files.save.string() << '\n' << files.gameExe.string() << '\n' << files.character.string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "make-demo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
