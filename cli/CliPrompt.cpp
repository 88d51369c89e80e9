// SPDX-License-Identifier: MIT
#include "cli/CliPrompt.h"

#include <cctype>
#include <istream>
#include <ostream>

#include "cli/CliText.h"
#include "common/TextFormat.h"
#include "sim/ScenarioStore.h"

namespace quillon::cli {
namespace {

// The core's texts may carry a bridge's bytes or a file name: every line is printed with its
// control characters escaped (Printable), the line breaks between them kept.
std::string PrintableLines(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out += Printable(std::string_view(text).substr(start, end - start)) + '\n';
    return out + Printable(std::string_view(text).substr(start));
}

void PrintLine(std::ostream& os, const std::string& text) {
    os << PrintableLines(text);
    if (text.empty() || text.back() != '\n') os << '\n';
    os.flush();
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For " y \r" both searches give index 1, so the length is 1 - 1 + 1 = 1 and "y" remains.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

CliPrompt::CliPrompt(std::istream& in, std::ostream& out, std::ostream& err, std::ostream& ask,
                     bool interactive, bool assumeYes)
    : in_(in), out_(out), err_(err), ask_(ask), interactive_(interactive), assumeYes_(assumeYes) {}

CliPrompt::CliPrompt(std::istream& in, std::ostream& out, std::ostream& err, bool interactive, bool assumeYes)
    : CliPrompt(in, out, err, out, interactive, assumeYes) {}

CliPrompt::CliPrompt(CliContext& ctx, bool assumeYes)
    : CliPrompt(ctx.in, ctx.out, ctx.err, !ctx.stdoutIsTerminal && ctx.stderrIsTerminal ? ctx.err : ctx.out,
                ctx.stdinIsTerminal, assumeYes) {}

void CliPrompt::Message(const std::string& text, MessageIcon icon) {
    if (icon == MessageIcon::Error) {
        errorShown_ = true;
        // The core words its errors as the desktop program's message boxes show them; here they
        // are the tool's messages, named as every other one is. Lines below are the message's own.
        PrintLine(err_, "quillon-cli: " + text);
    } else {
        PrintLine(out_, text);
    }
}

bool CliPrompt::Confirm(const std::string& text) {
    if (assumeYes_) {
        PrintLine(out_, text);
        out_ << "Answered yes in advance.\n";
        return true;
    }
    if (!interactive_) {
        PrintLine(err_, text);
        err_ << "quillon-cli: no terminal to answer on; taken as no\n";
        return false;
    }
    // No scenario folder stays locked while the user thinks; what was loaded must still hold after.
    sim::ScenarioLocksReleased released;
    ask_ << PrintableLines(text);
    if (!text.empty() && text.back() != '\n') ask_ << ' ';
    ask_ << "[y/N] ";
    ask_.flush();
    std::string answer;
    const bool answered = static_cast<bool>(std::getline(in_, answer));
    if (!answered) ask_ << '\n';
    if (const Status resumed = released.Resume(); !resumed) {
        err_ << "quillon-cli: " << resumed.Error() << "; nothing was written\n";
        return false;
    }
    const std::string a = Lower(Trimmed(answer));
    return answered && (a == "y" || a == "yes");
}

}  // namespace quillon::cli
