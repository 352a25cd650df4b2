// Prints the library's performance figures; not a test.
#include <cstdio>

#include "bench/bench.h"

int main() {
    for (const auto& b : tavorn::bench::Registry()) {
        std::printf("== %s\n", b.name);
        b.run();
        std::fflush(stdout);
    }
    return 0;
}
