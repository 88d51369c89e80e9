// SPDX-License-Identifier: MIT
#include "cli/ConfigCommand.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/BridgeWrite.h"
#include "cli/ChangeList.h"
#include "cli/CliPrompt.h"
#include "cli/CliText.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "common/InputFile.h"
#include "config/ApplyChanges.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileCommands.h"
#include "config/PlatformProfileStore.h"
#include "config/ProfileText.h"
#include "config/TransferModes.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillon::cli {
namespace {

// Saves a bridge's configuration as text, loads such text into a bridge, and supplies the editor
// steps for making a change. A load has two halves: ReadConfigLoadFile tests the text before any
// scan and leaves it in invocation.input, and RunConfigLoad later turns it into editor values.
// Save and load both start with OpenEditor, which fills the session from a trusted block. After
// that, ApplyEditor validates and writes, while PreviewEditor stages the change on a copy and
// prints it. ApplyEditorChange wraps these steps and starts again when another program wrote to
// the bridge in between.
constexpr char kStandardStream[] = "-";

// Called from the write hooks and from the preview, so a dry run shows this note too. A text of
// exactly the stored width gets none.
void NoteShortenedVendorText(CliContext& ctx, const WorkingValues& values) {
    if (values.VendorText.size() > ConfigBlock::kVendorTextWidth) {
        ctx.err << "note: the bridge keeps the first " << ConfigBlock::kVendorTextWidth
                << " characters of the vendor text " << QuotedPrintable(values.VendorText) << '\n';
    }
}

// The CLI's hooks, with the note on a vendor text the bridge shortens before all else.
class EditorWriteHooks final : public WriteHooks {
  public:
    EditorWriteHooks(CliContext& ctx, const ConfigEditorSession& editor)
        : ctx_(ctx), editor_(editor), cli_(ctx, *editor.Device()) {}
    bool BeforeWrite(const ConfigBlock& next) override {
        NoteShortenedVendorText(ctx_, editor_.Values);
        return cli_.BeforeWrite(next);
    }
    bool AcceptBadChecksum(UserPrompt& prompt) override { return cli_.AcceptBadChecksum(prompt); }
    void DuringWrite(const std::function<void()>& write) override { cli_.DuringWrite(write); }
    LockWait BridgeLockWait() override { return cli_.BridgeLockWait(); }
    int Status(WriteStatus write) { return cli_.Status(write); }

  private:
    CliContext& ctx_;
    const ConfigEditorSession& editor_;
    CliWriteHooks cli_;
};

// Standard input, read to its end: a read that fails (a closed descriptor, a folder) is an error,
// never the end of the input.
std::optional<std::string> ReadStandardInput(CliContext& ctx) {
    std::string text;
    const auto tooLarge = [&ctx] {
        ctx.err << "quillon-cli: standard input: is larger than " << kMaxConfigFileBytes << " bytes\n";
        return std::nullopt;
    };
#ifndef _WIN32
    // Reads the descriptor directly so that a failure comes with its errno. This bypasses the
    // buffer of std::cin, so nothing may have been read from that stream before. Any other stream
    // takes the loop further down.
    if (&ctx.in == &std::cin) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            // A signal interrupted the call before any data arrived, which is no failure.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ctx.err << "quillon-cli: standard input: cannot be read: " << std::strerror(errno) << '\n';
                return std::nullopt;
            }
            if (n == 0) return text;
            text.append(chunk, static_cast<std::size_t>(n));
            // Tested after each chunk, so endless input is stopped at most one chunk past the
            // limit. Input of exactly the limit is accepted.
            if (text.size() > kMaxConfigFileBytes) return tooLarge();
        }
    }
#endif
    char chunk[4096];
    // A short last chunk makes read() fail although bytes arrived, and gcount() still counts them.
    // With 5000 bytes the first pass takes 4096 and the second 904.
    while (ctx.in.read(chunk, sizeof chunk) || ctx.in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(ctx.in.gcount()));
        if (text.size() > kMaxConfigFileBytes) return tooLarge();
    }
    // Tests bad() and not fail(), because reaching the end of the input sets the fail bit as well.
    if (ctx.in.bad()) {
        ctx.err << "quillon-cli: standard input: cannot be read\n";
        return std::nullopt;
    }
    return text;
}

// The file's text, read once: standard input for "-", else a regular text file of a bounded size.
std::optional<std::string> ReadLoadFile(CliContext& ctx, const std::string& file) {
    if (file == kStandardStream) {
        std::optional<std::string> text = ReadStandardInput(ctx);
        // UTF-16 text in plain Latin letters has a NUL in every second byte, so it is caught here
        // along with binary data. Empty input passes and is left to the section test in
        // ReadConfigLoadFile.
        if (text && text->find('\0') != std::string::npos) {
            ctx.err << "quillon-cli: standard input: is not a text file (it holds NUL bytes; UTF-16 or "
                       "binary?)\n";
            return std::nullopt;
        }
        return text;
    }
    InputFile input = ReadInputFile(file, kMaxConfigFileBytes, true);
    if (input.status == InputFileStatus::Missing) {
        // The desktop program loads a missing file as every default; from a shell that is far
        // more likely a typing mistake, and it would overwrite the bridge.
        ctx.err
            << "quillon-cli: " << Printable(file)
            << ": no such file (to load every default, load a file holding only the line [Vendor Name])\n";
        return std::nullopt;
    }
    if (!input) {
        ctx.err << "quillon-cli: " << Printable(input.Message(file)) << '\n';
        return std::nullopt;
    }
    // A member is not moved by a plain return; std::move saves a copy of the whole text.
    return std::move(input.bytes);
}

// The file's text for standard output: written and flushed as the save's last step, so the
// message that follows says whether it arrived (a full disk, a closed pipe).
class StandardOutputProfile final : public ProfileStore {
  public:
    explicit StandardOutputProfile(std::ostream& out) : out_(out) {}
    std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t capacity) override {
        return text_.ReadEntry(path, section, key, defaultText, capacity);
    }
    bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override {
        return text_.WriteEntry(path, section, key, value);
    }
    Status WriteEntries(const std::string& path, const std::vector<Entry>& entries) override {
        if (Status written = text_.WriteEntries(path, entries); !written) return written;
        out_ << text_.Text() << std::flush;
        // The runner says that standard output could not be written, once.
        if (!out_) return ErrorText{};
        return {};
    }

  private:
    std::ostream& out_;
    ProfileText text_;
};

// The file as messages name it.
std::string LoadName(const std::string& file) {
    return file == kStandardStream ? "standard input" : Printable(file);
}

// Keys a typing mistake left unused, keys given twice, and keys that take their defaults, before
// anything is written.
void ReportKeys(CliContext& ctx, const std::string& name, const ConfigFileKeyReport& keys) {
    // Nothing reported here stops the load; the caller goes on to the preview or the write.
    if (keys.byteOrderMark)
        ctx.err << "note: " << name << ": the UTF-8 byte order mark at its start is skipped\n";
    for (const std::string& r : keys.repeats)
        ctx.err << "quillon-cli: " << name << ": " << Printable(r) << '\n';
    for (const std::string& k : keys.unknown)
        ctx.err << "quillon-cli: " << name << ": unknown key " << Printable(k) << " (ignored)\n";
    for (const ConfigFileKey& k : keys.defaulted)
        ctx.err << "note: " << name << ": no [" << k.section << "] " << k.key << "; it takes its default \""
                << k.defaultText << "\"\n";
}

}  // namespace

int RunConfigSave(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    const std::string file = invocation.Value("FILE");
    ConfigEditorSession editor;
    if (const int status = OpenEditor(ctx, *invocation.device, editor); status != kExitOk) return status;
    // The reason of a failure follows the message on a line of its own.
    const auto failed = [&ctx](const Status& saved) {
        if (!saved.Error().empty()) ctx.err << "quillon-cli: " << Printable(saved.Error()) << '\n';
        return kExitFailed;
    };
    if (file == kStandardStream) {
        // The file goes to stdout; the result message goes to stderr, out of its way.
        CliPrompt prompt(ctx.in, ctx.err, ctx.err, ctx.stdinIsTerminal);
        StandardOutputProfile text(ctx.out);
        if (const Status saved = WriteConfigFile("", editor.Values, text, prompt, SaveReason::ToCaller);
            !saved) {
            failed(saved);
            return ctx.out ? kExitFailed : kExitIoError;
        }
        return kExitOk;
    }
    CliPrompt prompt(ctx);
    if (!ValidateForSave(editor.Values, TextSourcesOf(editor.Values), prompt)) return kExitRefused;
    PlatformProfileStore store(ctx.FolderLockWait(file));
    if (const Status saved = WriteConfigFile(file, editor.Values, store, prompt, SaveReason::ToCaller);
        !saved)
        return failed(saved);
    return kExitOk;
}

// The file's text and its keys, checked before anything is scanned.
int ReadConfigLoadFile(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    if (!invocation.NamesSomething("FILE", "Name a file, or - for standard input.")) return kExitUsage;
    const std::string file = invocation.Value("FILE");
    const std::optional<std::string> text = ReadLoadFile(ctx, file);
    if (!text) return kExitIoError;
    // Nothing that is no configuration file reaches the bridge as a set of defaults.
    if (DescribeConfigFileKeys(*text).noSection) {
        ctx.err << "quillon-cli: " << LoadName(file)
                << ": not a configuration file\nIt holds none of the sections [Vendor Name], [Model Name], "
                   "[Firmware Control], [1394 Config ROM] and [Hardware Control]; nothing was written.\n";
        return kExitRefused;
    }
    invocation.input = *text;
    return kExitOk;
}

int RunConfigLoad(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    const std::string name = LoadName(invocation.Value("FILE"));
    const ConfigFileKeyReport keys = DescribeConfigFileKeys(invocation.input);
    ConfigEditorSession editor;
    if (const int status = OpenEditor(ctx, *invocation.device, editor); status != kExitOk) return status;
    CliPrompt prompt(ctx);
    ProfileText store(invocation.input);
    // A key the text lacks takes its default, not the value the bridge holds now; ReportKeys lists
    // those keys below.
    const ConfigFileReadResult read = ReadConfigFile(name, editor.Values, store);
    if (!read.ok) {
        prompt.Message(kConfigFileParsingError + read.errorLine, MessageIcon::Error);
        return kExitRefused;
    }
    ReportKeys(ctx, name, keys);
    RefreshControls(editor.Values);
    // The two ways part only here, so a dry run goes through the same reading and key reports as a
    // real load.
    if (invocation.Given("--dry-run")) return PreviewEditor(ctx, editor, prompt);
    return ApplyEditor(ctx, editor, prompt);
}

// On failure the session has no device attached. ApplyEditor and PreviewEditor dereference that
// device, so callers must stop on any status but kExitOk.
int OpenEditor(CliContext& ctx, BridgeDevice& device, ConfigEditorSession& editor) {
    if (!TrustedBlock(ctx, device, editor.Block)) return kExitIoError;
    editor.AttachDevice(device);
    editor.Open();
    return kExitOk;
}

int ApplyEditor(CliContext& ctx, ConfigEditorSession& editor, UserPrompt& prompt, WriteStatus* write) {
    EditorWriteHooks hooks(ctx, editor);
    const ApplyResult r = ValidateAndApply(editor.Values, TextSourcesOf(editor.Values), editor.Block,
                                           editor.Basis.Data(), *editor.Device(), prompt, hooks);
    // The session is told the outcome in every case, before the early return for refused values.
    editor.Applied(r);
    // Set before the validation test, so a caller that passed a pointer gets a value even when the
    // change was refused.
    if (write) *write = r.write;
    if (!r.validation) return kExitRefused;
    return hooks.Status(r.write);
}

int PreviewEditor(CliContext& ctx, ConfigEditorSession& editor, UserPrompt& prompt) {
    // Staging works on a copy, so editor.Block stays as it was read.
    ConfigBlock next = editor.Block;
    if (!StageChanges(editor.Values, TextSourcesOf(editor.Values), next, prompt)) return kExitRefused;
    ConfigBlock before;
    // The list is made against the bytes the device object holds, not against editor.Block.
    before.Assign(editor.Device()->Configuration, BridgeDevice::kConfigurationCapacity);
    ctx.out << "Would change:\n";
    if (PrintBlockChanges(ctx.out, before, next) == 0)
        ctx.out << "  nothing: the bridge already holds these values\n";
    // The write hooks do not run in a preview, so the note has to be given here.
    NoteShortenedVendorText(ctx, editor.Values);
    ctx.out << "Dry run: nothing was written.\n";
    return kExitOk;
}

int ApplyEditorChange(CliContext& ctx, BridgeDevice& device, UserPrompt& prompt, bool dryRun,
                      const std::function<int(ConfigEditorSession&)>& change) {
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        ConfigEditorSession editor;
        if (const int status = OpenEditor(ctx, device, editor); status != kExitOk) return status;
        if (const int status = change(editor); status != kExitOk) return status;
        if (dryRun) return PreviewEditor(ctx, editor, prompt);
        WriteStatus write = WriteStatus::Stopped;
        const int status = ApplyEditor(ctx, editor, prompt, &write);
        // A signal held meanwhile ends the command here, as it would after a write.
        if (write != WriteStatus::Changed || attempt == kAttempts || status != kExitFailed) return status;
        ctx.err << "note: another program wrote to the bridge since it was read; making the change "
                   "again on what the bridge holds now\n";
    }
}

int CheckConfigSaveArguments(CommandInvocation& invocation) {
    return invocation.NamesSomething("FILE", "Name a file, or - for standard output.") ? kExitOk : kExitUsage;
}

}  // namespace quillon::cli
