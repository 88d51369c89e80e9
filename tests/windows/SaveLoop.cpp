// SPDX-License-Identifier: MIT
// The writer a killed-save test kills: replaces FILE whole, over and over, with two texts by turns
// (FILE.a and FILE.b, read once at the start), and says "saved" after each save. It ends after
// 10000 saves, should nobody kill it.
#include <iostream>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "common/PathText.h"
#include "common/windows/WideText.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::cerr << "usage: quillon-save-loop FILE\n";
        return 2;
    }
    const std::string file = quillon::Utf8FromWide(argv[1]);
    std::vector<std::string> texts;
    for (const char* suffix : {".a", ".b"}) {
        const quillon::InputFile text = quillon::ReadInputFile(file + suffix, 16 << 20);
        if (!text) {
            std::cerr << text.Message(file + suffix) << '\n';
            return 2;
        }
        texts.push_back(text.bytes);
    }
    for (int i = 0; i < 10000; ++i) {
        if (const quillon::Status saved =
                quillon::WriteFileAtomically(quillon::PathFromText(file), texts[i % 2]);
            !saved) {
            std::cerr << saved.Error() << '\n';
            return 1;
        }
        std::cout << "saved" << std::endl;
    }
    return 0;
}
