// zelk-demo-cartridge: writes the demo race cartridge, a synthetic 32X
// cartridge image made for Zelkmere's stand-in machine. It is NOT the game:
// it only carries the tables the program reads where the game keeps them, and
// a marker that lets the stand-in run its little race program.
//
//   zelk-demo-cartridge FILE     writes the image to FILE (replacing it)
//   zelk-demo-cartridge -h       prints the help
// Exit status 0 after writing, 1 on a usage error or a failed write.
#include "demo/cart_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

static void help(FILE *out, const char *program)
{
    fprintf(out,
            "usage: %s FILE\n"
            "Writes the Zelkmere demo race to FILE: a synthetic 32X demo cartridge for the\n"
            "program's stand-in machine. It is not the game and contains nothing of it;\n"
            "play it with: zelk FILE\n",
            program);
}

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
        help(stdout, argv[0]);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
        help(stderr, argv[0]);
        return 1;
    }
    if (!demo_cartridge_write(argv[1])) {
        fprintf(stderr, "%s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    printf("wrote the synthetic demo cartridge %s (not the game)\n", argv[1]);
    return 0;
}
