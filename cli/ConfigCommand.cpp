#include "cli/ConfigCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/CliPrompt.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "config/ApplyChanges.h"
#include "config/ConfigFileCommands.h"
#include "config/PlatformProfileStore.h"
#include "config/TransferModes.h"

namespace quillon::cli {
namespace {

// The file named on the command line stands in for the file dialogs.
class NamedFile final : public FileChooser {
  public:
    explicit NamedFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseSaveFile() override { return path_; }
    std::optional<std::string> ChooseOpenFile() override { return path_; }

  private:
    std::string path_;
};

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string ModesText(std::uint32_t mask) {
    const TransferModes m = DecodeTransferModes(mask);
    const auto one = [](const char* kind, const std::optional<int>& mode) {
        return mode ? std::string(kind) + " " + std::to_string(*mode) : std::string("no ") + kind;
    };
    return one("PIO", m.PIO) + ", " + one("DMA", m.DMA) + ", " + one("UDMA", m.UDMA);
}

std::string FlagText(bool set) {
    return set ? "this block" : "the ATA/ATAPI device";
}

// One line per field that the write would change, in the words `show` uses.
void PrintChanges(std::ostream& out, const WorkingValues& before, const WorkingValues& after,
                  const ConfigBlock& old, const ConfigBlock& next) {
    int changes = 0;
    const auto line = [&](const char* name, const std::string& from, const std::string& to) {
        if (from == to) return;
        out << "  " << name << ": " << from << " -> " << to << '\n';
        ++changes;
    };
    out << "Would change:\n";
    line("Vendor text", Quoted(old.GetVendorText()), Quoted(next.GetVendorText()));
    line("Master model text", Quoted(before.MasterModelText), Quoted(after.MasterModelText));
    line("Slave model text", Quoted(before.SlaveModelText), Quoted(after.SlaveModelText));
    line("Vendor text from", FlagText(before.VendorTextFrom), FlagText(after.VendorTextFrom));
    line("Model texts from", FlagText(before.ModelTextFrom), FlagText(after.ModelTextFrom));
    line("Chip ID Hi from", before.ChipIDHiFrom ? "user defined value" : "product ID",
         after.ChipIDHiFrom ? "user defined value" : "product ID");
    line("Source flags word", Hex(old.GetSourceFlags(), 4), Hex(next.GetSourceFlags(), 4));
    line("Vendor ID", FormatId24(before.VendorID), FormatId24(after.VendorID));
    line("Chip ID Hi", FormatId8(before.ChipIDHi), FormatId8(after.ChipIDHi));
    line("Chip ID Lo", FormatId24(before.ChipIDLo), FormatId24(after.ChipIDLo));
    line("Model ID", FormatId24(before.ModelID), FormatId24(after.ModelID));
    line("Master modes", ModesText(before.MasterModes), ModesText(after.MasterModes));
    line("Master mode mask", Hex(before.MasterModes, 8), Hex(after.MasterModes, 8));
    line("Slave modes", ModesText(before.SlaveModes), ModesText(after.SlaveModes));
    line("Slave mode mask", Hex(before.SlaveModes, 8), Hex(after.SlaveModes, 8));
    line("Startup wait time", std::to_string(before.StartWaitTime) + " seconds",
         std::to_string(after.StartWaitTime) + " seconds");
    line("Read max payload", std::to_string(before.ReadMaxPayload * 256) + " bytes",
         std::to_string(after.ReadMaxPayload * 256) + " bytes");
    line("Write max payload", std::to_string(before.WriteMaxPayload * 256) + " bytes",
         std::to_string(after.WriteMaxPayload * 256) + " bytes");
    if (changes == 0) out << "  nothing: the bridge already holds these values\n";
}

int RunSave(CliContext& ctx, const std::string& selector, const std::string& file) {
    ConfigEditorSession editor;
    if (const int status = OpenEditor(ctx, selector, editor); status != kExitOk) return status;
    CliPrompt prompt(ctx);
    NamedFile chooser(file);
    PlatformProfileStore store;
    const SaveResult r =
        OnSaveConfigFile(editor.Values, ControlsShowing(editor.Values), chooser, store, prompt);
    switch (r.outcome) {
        case SaveOutcome::Saved:
            return kExitOk;
        case SaveOutcome::Invalid:
            return kExitRefused;
        default:
            return kExitFailed;
    }
}

int RunLoad(CliContext& ctx, const std::string& selector, const std::string& file, bool dryRun) {
    // The desktop program loads a missing file as every default; from a shell that is far more
    // likely a typing mistake, and it would overwrite the bridge. An empty file does it on purpose.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        ctx.err << "quillon-cli: " << file << ": no such file (to load every default, load an empty file)\n";
        return kExitIoError;
    }
    // A file that is there but cannot be read would load as every default just the same.
    if (!std::ifstream(file, std::ios::binary)) {
        ctx.err << "quillon-cli: " << file << ": cannot be read\n";
        return kExitIoError;
    }
    ConfigEditorSession editor;
    if (const int status = OpenEditor(ctx, selector, editor); status != kExitOk) return status;
    CliPrompt prompt(ctx);
    NamedFile chooser(file);
    PlatformProfileStore store;
    const WorkingValues before = editor.Values;
    if (OnLoadConfigFile(editor.Values, chooser, store, prompt).outcome != LoadOutcome::Loaded)
        return kExitRefused;
    if (!dryRun) return ApplyEditor(ctx, editor, prompt);

    const ValidationResult valid = ValidateAll(editor.Values, ControlsShowing(editor.Values));
    if (!valid) {
        prompt.Message(valid.message, MessageIcon::Error);
        return kExitRefused;
    }
    ConfigBlock next = editor.Block;
    StoreToBlock(editor.Values, next);
    next.UpdateChecksum();
    PrintChanges(ctx.out, before, editor.Values, editor.Block, next);
    if (editor.Values.VendorText.size() > ConfigBlock::kVendorTextWidth) {
        ctx.err << "note: the bridge keeps the first " << ConfigBlock::kVendorTextWidth
                << " characters of the vendor text " << Quoted(editor.Values.VendorText) << '\n';
    }
    ctx.out << "Dry run: nothing was written.\n";
    return kExitOk;
}

}  // namespace

int OpenEditor(CliContext& ctx, const std::string& selector, ConfigEditorSession& editor) {
    CQuillonDoc& doc = ctx.Document();
    ctx.ReportScanNotes();
    std::string error;
    BridgeDevice* device = SelectDevice(doc, selector, error);
    if (!device) {
        ctx.err << "quillon-cli: " << error << '\n';
        return kExitNoDevice;
    }
    if (!editor.AttachDevice(*device)) {
        ctx.err << "Can't get configuration information of the selected device\n";
        // Why the block is not trusted, when the core knows (a read that failed or came short).
        if (const std::string why = DescribeDeviceFailure(device->LastFailure); !why.empty())
            ctx.err << why << '\n';
        return kExitIoError;
    }
    editor.Open();
    return kExitOk;
}

int ApplyEditor(CliContext& ctx, ConfigEditorSession& editor, UserPrompt& prompt) {
    const ValidationResult valid = ValidateAll(editor.Values, ControlsShowing(editor.Values));
    if (!valid) {
        prompt.Message(valid.message, MessageIcon::Error);
        return kExitRefused;
    }
    if (editor.Values.VendorText.size() > ConfigBlock::kVendorTextWidth) {
        ctx.err << "note: the bridge keeps the first " << ConfigBlock::kVendorTextWidth
                << " characters of the vendor text " << Quoted(editor.Values.VendorText) << '\n';
    }
    return ApplyChanges(editor.Values, editor.Block, *editor.Device(), prompt) == 1 ? kExitOk : kExitFailed;
}

Command RegisterConfigCommand(CLI::App& app, CliContext& ctx) {
    auto* cmd =
        app.add_subcommand("config", "Save a bridge's configuration to a text file, or load one into it");
    cmd->require_subcommand(1);

    struct Args {
        std::string device, file;
        bool dryRun = false;
    };
    auto args = std::make_shared<Args>();

    auto* save =
        cmd->add_subcommand("save", "Write the bridge's values to FILE (an existing file is updated)");
    save->add_option("DEVICE", args->device, "Index, path or unique id (see list)")->required();
    save->add_option("FILE", args->file, "Configuration text file")->required();

    auto* load = cmd->add_subcommand("load", "Read FILE, then write its values to the bridge");
    load->add_option("DEVICE", args->device, "Index, path or unique id (see list)")->required();
    load->add_option("FILE", args->file, "Configuration text file")->required();
    load->add_flag("--dry-run", args->dryRun, "Check the file and show what would change; write nothing");

    return {cmd, [&ctx, save, args] {
                if (save->parsed()) return RunSave(ctx, args->device, args->file);
                return RunLoad(ctx, args->device, args->file, args->dryRun);
            }};
}

}  // namespace quillon::cli
