// SPDX-License-Identifier: MIT
// quillon-guest-exit STATUS: ends the test guest with STATUS through qemu's isa-debug-exit
// device (port F4h), which makes qemu exit with (STATUS << 1) | 1, so the host learns the
// outcome even when nothing else of the guest's output survives.
#include <sys/io.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillon-guest-exit STATUS (0-255)\n");
        return 2;
    }
    constexpr unsigned short kPort = 0xF4;
    if (ioperm(kPort, 1, 1) != 0) {
        std::perror("quillon-guest-exit: ioperm");
        return 1;
    }
    outb(static_cast<unsigned char>(std::atoi(argv[1])), kPort);
    // Only reached without the device: the caller powers off instead.
    std::fprintf(stderr, "quillon-guest-exit: no isa-debug-exit device\n");
    return 1;
}
