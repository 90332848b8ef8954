#include <cstdio>

int host_main(int, char**) {
    std::fprintf(stderr, "gridholt: not yet able to run a game\n");
    return 1;
}
