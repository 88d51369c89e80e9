// SPDX-License-Identifier: MIT
#include "cli/RaidCommand.h"

#include <cctype>
#include <optional>
#include <sstream>

#include "cli/CliPrompt.h"
#include "cli/ConfigCommand.h"
#include "cli/ExitCode.h"
#include "common/NumberText.h"
#include "common/TextFormat.h"
#include "config/RaidSettings.h"

namespace quillon::cli {
namespace {

struct RaidArgs {
    std::string device;
    std::optional<std::string> type;
    std::optional<std::string> drives;
    std::optional<std::string> order;
    std::optional<std::string> stripe;
};

// The command-line names of the slot lists' entries.
std::optional<int> SlotFromName(const std::string& name) {
    static const char* const kNames[] = {"c0-master", "c0-slave", "c1-master", "c1-slave", "n/a"};
    const std::string n = Lower(name);
    for (int i = 0; i <= kSlotNotApplicable; ++i)
        if (n == kNames[i]) return i;
    return std::nullopt;
}

int Usage(CliContext& ctx, const std::string& what) {
    ctx.err << "quillon-cli: raid: " << what << '\n';
    return kExitUsage;
}

int RunRaid(CliContext& ctx, const RaidArgs& a) {
    std::optional<int> chosenType;
    if (a.type) {
        const std::string t = Lower(*a.type);
        if (t == "none") {
            chosenType = kRaidNone;
        } else if (t == "span") {
            chosenType = kRaidSpan;
        } else {
            return Usage(ctx, "--type must be none or span");
        }
    }
    std::vector<int> slots;
    if (a.order) {
        std::stringstream list(*a.order);
        std::string name;
        while (std::getline(list, name, ',')) {
            const auto slot = SlotFromName(name);
            if (!slot)
                return Usage(ctx,
                             "unknown slot \"" + name + "\" (c0-master, c0-slave, c1-master, c1-slave, n/a)");
            slots.push_back(*slot);
        }
        if (slots.empty() || slots.size() > 4) return Usage(ctx, "--order takes 1 to 4 slots");
    }

    CliPrompt prompt(ctx);
    // Made again on what the bridge holds when another program wrote to it meanwhile.
    return ApplyEditorChange(ctx, a.device, prompt, [&](ConfigEditorSession& editor) -> int {
        // The dialog opens on the stored values; picking a type in its list presets that type's values.
        RaidValues values = RaidValuesFromBlock(editor.Block);
        const auto choice = ChooseRaidType(chosenType.value_or(values.Type), values);
        if (!choice) return Usage(ctx, "the stored RAID type cannot be edited");
        if (chosenType) values = choice->Values;
        const RaidAllowance& allows = choice->Allows;

        if (a.drives) {
            if (!allows.DriveCountChangeable())
                return Usage(ctx, "--drives cannot be changed for this RAID type");
            const auto n = ReadDialogInteger(*a.drives);
            if (!n) {
                prompt.Message(kEnterAnInteger, MessageIcon::Error);
                return kExitRefused;
            }
            values.DriveCount = *n;
        }
        if (!slots.empty()) {
            const auto usable = static_cast<std::size_t>(allows.Slots);
            if (slots.size() > usable)
                return Usage(ctx, "--order can set " + std::to_string(usable) + " slots for this RAID type");
            for (std::size_t i = 0; i < slots.size(); ++i) values.Slots[i] = slots[i];
        }
        if (a.stripe) {
            if (!allows.HasStripe())
                return Usage(ctx, "--stripe applies only to a stored RAID type 41h or 43h");
            values.StripeSizeText = *a.stripe;
        }

        const RaidCheckResult check = CheckRaidValues(values);
        if (!check) {
            prompt.Message(check.message, MessageIcon::Error);
            return kExitRefused;
        }
        StoreRaidValues(values, editor.Block);
        return kExitOk;
    });
}

}  // namespace

Command RegisterRaidCommand(CLI::App& app, CliContext& ctx) {
    auto* cmd = app.add_subcommand("raid", "Change the RAID arrangement and write the configuration");
    auto a = std::make_shared<RaidArgs>();
    cmd->add_option("DEVICE", a->device, "Index, path or unique id (see list)")->required();
    cmd->add_option("--type", a->type, "none or span; without it the stored type stays");
    cmd->add_option("--drives", a->drives, "Number of drives (span: 2 to 4)");
    cmd->add_option("--order", a->order,
                    "Member slots in order: c0-master, c0-slave, c1-master, c1-slave, n/a");
    cmd->add_option("--stripe", a->stripe, "Stripe size in bytes (stored types 41h and 43h only)");
    AddExpectIdOption(cmd, ctx);
    AddAcceptBadChecksumOption(cmd, ctx);
    return {cmd, [&ctx, a] { return RunRaid(ctx, *a); }};
}

}  // namespace quillon::cli
