// SPDX-License-Identifier: MIT
// The floor of the start-up figures: a program of the same build that only starts and exits.
int main() {
    return 0;
}
