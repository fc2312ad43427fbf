// kova-cli-docs man|bash-completion: kova-cli's manual page or bash completion, made at build
// time from the same table as its --help.
#include <cstring>
#include <iostream>

#include "cli/cli_help.h"
#include "kova_version.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "man") == 0) {
        kova::PrintCliManPage(std::cout, kova::KovaVersion);
    } else if (argc == 2 && std::strcmp(argv[1], "bash-completion") == 0) {
        kova::PrintCliBashCompletion(std::cout);
    } else {
        std::cerr << "usage: kova-cli-docs man|bash-completion\n";
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
