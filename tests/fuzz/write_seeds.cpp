// kova-fuzz-seeds OUT: writes the seed corpus of every target into OUT/<target>/, each
// folder emptied first so that a seed dropped from the code does not linger.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "fuzz_support.h"
#include "seeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        for (const std::string& target : kova::fuzz::FuzzTargets()) {
            const std::filesystem::path dir = out / target;
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            const std::vector<kova::fuzz::Seed> seeds = kova::fuzz::SeedsFor(target);
            for (const kova::fuzz::Seed& seed : seeds) kova::fuzz::WriteFile(dir / seed.name, seed.bytes);
            std::printf("%-15s %zu seeds\n", target.c_str(), seeds.size());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
