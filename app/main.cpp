#include <cstdio>
#include <cstring>

#include "build_config.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: rotafor [--version] [--help]\n");
        return 0;
    }
    std::printf("Rotafor %s\n", rotafor::build::kVersion);
    return 0;
}
