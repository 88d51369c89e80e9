// SPDX-License-Identifier: MIT
// The floor of quillon-cli's start-up: a bare C++ program, which loads the C++ library and starts
// it (its streams set up) and exits, as every C++ program of the same build does before main.
#include <iostream>

int main() {
    std::cout << "";
    return 0;
}
