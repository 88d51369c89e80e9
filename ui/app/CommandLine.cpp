#include "ui/app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include "common/HomePath.h"

namespace quillon::ui {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Words cross as Latin-1, one byte one character, so a folder name comes back byte for byte.
QString Word(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Bytes(const QString& s) {
    return s.toLatin1().toStdString();
}

// Spellings the parser would take but the program does not: "--" (the end of the options), a
// one-letter option spelled long ("--h") and short ones run together ("-hh").
bool OddSpelling(const std::string& a) {
    if (StartsWith(a, "--")) return a.size() == 2 || a.size() == 3 || a[3] == '=';
    return a.size() > 2 && a[0] == '-';
}

// The program's options. `--simulate` is a switch to the parser: its folder comes only joined by
// '=' ("--simulate DIR" names a file after the switch), which the parser cannot say, so that form
// never reaches it, and the last of the two forms counts, as with every option.
class KnownOptions {
  public:
    KnownOptions() {
        parser_.addOptions({help_, version_, firewireOnly_, simulate_, renderWindows_, quitAfterFirstPaint_});
    }

    // True when the parser takes `words` (the program's name first).
    bool Take(const QStringList& words) { return parser_.parse(words); }

    void Fill(AppOptions& o) const {
        o.help = parser_.isSet(help_);
        o.version = parser_.isSet(version_);
        o.firewireOnly = parser_.isSet(firewireOnly_);
        o.quitAfterFirstPaint = parser_.isSet(quitAfterFirstPaint_);
        if (parser_.isSet(renderWindows_)) o.renderDir = Bytes(parser_.value(renderWindows_));
    }

  private:
    QCommandLineParser parser_;
    QCommandLineOption help_{{"h", "help"}};
    QCommandLineOption version_{"version"};
    QCommandLineOption firewireOnly_{"firewire-only"};
    QCommandLineOption simulate_{"simulate"};
    QCommandLineOption renderWindows_{"render-windows", QString(), "DIR"};
    QCommandLineOption quitAfterFirstPaint_{"quit-after-first-paint"};
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    AppOptions& o = parsed.options;
    KnownOptions known;
    QStringList words{QStringLiteral("quillon")};
    // Word by word, so the first word that cannot be taken is the one named, as the user wrote it.
    for (std::size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
        const std::string& a = arguments[i];
        if (StartsWith(a, "--simulate=")) {
            o.simulate = ExpandHome(a.substr(11));
            if (o.simulate->empty()) parsed.error = "--simulate= needs a folder";
            continue;
        }
        if (a == "--simulate") o.simulate = std::string();
        words << Word(a);
        if (a == "--render-windows") {
            if (i + 1 >= arguments.size()) {
                parsed.error = "--render-windows needs a folder";
                break;
            }
            words << Word(arguments[++i]);
        }
        // Anything that is no option names a file: started as without it.
        if (OddSpelling(a) || !known.Take(words)) {
            parsed.error = "unknown option " + a;
        } else if (a == "--render-windows=") {
            parsed.error = "--render-windows= needs a folder";
        }
    }
    if (parsed.error.empty()) {
        known.Take(words);
        known.Fill(o);
    }
    return parsed;
}

std::string UsageText() {
    return "Usage: quillon [--simulate[=DIR]] [--firewire-only] [--render-windows DIR]\n"
           "\n"
           "Configures IEEE 1394 to ATA/ATAPI bridges and updates their firmware.\n"
           "\n"
           "  --simulate             work on the built-in simulated bridges instead of the devices\n"
           "  --simulate=DIR         work on the simulated bridges of the scenario folder DIR (created\n"
           "                         with the built-in set when missing; changes persist there)\n"
           "  --firewire-only        scan only units attached over IEEE 1394; nothing is sent to\n"
           "                         internal disks\n"
           "  --render-windows DIR   draw every window and dialog into PNG files in DIR, then end\n"
           "  --quit-after-first-paint  end as soon as the main window has been painted (for timing)\n"
           "  --version              show the version and end\n"
           "  -h, --help             show this text\n";
}

}  // namespace quillon::ui
