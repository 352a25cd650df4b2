// Prints the library's performance figures; not a test.
//   tavorn_bench.exe [name...]   runs the named benchmarks, or all of them
#include <cstdio>
#include <cstring>

#include "bench/bench.h"

int main(int argc, char** argv) {
    for (const auto& b : tavorn::bench::Registry()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], b.name) == 0;
        if (!wanted) continue;
        std::printf("== %s\n", b.name);
        b.run();
        std::fflush(stdout);
    }
    return 0;
}
