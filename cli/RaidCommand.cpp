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

// The type and the slots the command line names, read before anything is scanned.
struct RaidChoice {
    // Empty without --type; RunRaid then works from the stored type and its stored values.
    std::optional<int> type;
    // In the order typed. Empty means --order was not given, and the slots are then left as they
    // are.
    std::vector<int> slots;
};

// The command-line names of the slot lists' entries.
std::optional<int> SlotFromName(const std::string& name) {
    // The index is the slot number that is returned, so the order matters, and kSlotNotApplicable
    // must stay the index of the last entry.
    static const char* const kNames[] = {"c0-master", "c0-slave", "c1-master", "c1-slave", "n/a"};
    const std::string n = Lower(name);
    for (int i = 0; i <= kSlotNotApplicable; ++i)
        if (n == kNames[i]) return i;
    return std::nullopt;
}

// Hands back the exit status, so a caller can report the mistake and leave in one return
// statement.
int Usage(CliContext& ctx, const std::string& what) {
    ctx.err << "quillon-cli: raid: " << what << '\n';
    return kExitUsage;
}

// Stops at the first bad option, with its message already written. The choice may then be partly
// filled, so callers use it only after kExitOk.
int ReadRaidChoice(CommandInvocation& invocation, RaidChoice& choice) {
    CliContext& ctx = invocation.ctx;
    std::optional<int>& chosenType = choice.type;
    if (const auto type = invocation.Optional("--type")) {
        const std::string t = Lower(*type);
        if (t == "none") {
            chosenType = kRaidNone;
        } else if (t == "span") {
            chosenType = kRaidSpan;
        } else {
            return Usage(ctx, "--type must be none or span");
        }
    }
    std::vector<int>& slots = choice.slots;
    if (const auto order = invocation.Optional("--order")) {
        std::stringstream list(*order);
        std::string name;
        // An empty piece between commas is looked up like a name and refused: "c0-master,,n/a"
        // fails at its second piece. A comma at the very end adds no piece.
        while (std::getline(list, name, ',')) {
            const auto slot = SlotFromName(name);
            if (!slot)
                return Usage(ctx,
                             "unknown slot \"" + name + "\" (c0-master, c0-slave, c1-master, c1-slave, n/a)");
            slots.push_back(*slot);
        }
        // An empty list has to be refused here, since RunRaid reads empty slots as "--order not
        // given" and would ignore the option.
        if (slots.empty() || slots.size() > 4) return Usage(ctx, "--order takes 1 to 4 slots");
    }
    return kExitOk;
}

}  // namespace

// Uses the same reader as RunRaid, so the two cannot disagree on --type and --order. The values of
// --drives and --stripe are not looked at here, because what they may be depends on the RAID type,
// which can come from the bridge's block.
int CheckRaidArguments(CommandInvocation& invocation) {
    RaidChoice choice;
    return ReadRaidChoice(invocation, choice);
}

int RunRaid(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    RaidChoice choice;
    if (const int status = ReadRaidChoice(invocation, choice); status != kExitOk) return status;
    const std::optional<int>& chosenType = choice.type;
    const std::vector<int>& slots = choice.slots;
    const std::optional<std::string> drives = invocation.Optional("--drives");
    const std::optional<std::string> stripe = invocation.Optional("--stripe");
    CliPrompt prompt(ctx);
    // Made again on what the bridge holds when another program wrote to it meanwhile.
    const bool dryRun = invocation.Given("--dry-run");
    // The callback can run more than once, so it starts from the block it is given each time and
    // carries no result over from an earlier run. Each return before StoreRaidValues leaves the
    // editor's block as it was.
    return ApplyEditorChange(
        ctx, *invocation.device, prompt, dryRun, [&](ConfigEditorSession& editor) -> int {
            // The dialog opens on the stored values; picking a type in its list presets that type's values.
            RaidValues values = RaidValuesFromBlock(editor.Block);
            // Asked even without --type, because the stored type also decides which of the other
            // options may be used.
            const auto choice = ChooseRaidType(chosenType.value_or(values.Type), values);
            if (!choice) return Usage(ctx, "the stored RAID type cannot be edited");
            // The presets replace the whole set of values, so this has to come before --drives,
            // --order and --stripe are laid over it. Without --type the stored values are the
            // base.
            if (chosenType) values = choice->Values;
            const RaidAllowance& allows = choice->Allows;

            if (drives) {
                if (!allows.DriveCountChangeable())
                    return Usage(ctx, "--drives cannot be changed for this RAID type");
                const auto n = ReadDialogInteger(*drives);
                if (!n) {
                    prompt.Message(kEnterAnInteger, MessageIcon::Error);
                    return kExitRefused;
                }
                values.DriveCount = *n;
            }
            if (!slots.empty()) {
                // The limit belongs to the RAID type and can be lower than the 4 that
                // ReadRaidChoice accepts.
                const auto usable = static_cast<std::size_t>(allows.Slots);
                if (slots.size() > usable)
                    return Usage(ctx,
                                 "--order can set " + std::to_string(usable) + " slots for this RAID type");
                // Slots beyond the given ones keep their value: "c1-master,c0-master" sets
                // Slots[0] to 2 and Slots[1] to 0 and touches no other.
                for (std::size_t i = 0; i < slots.size(); ++i) values.Slots[i] = slots[i];
            }
            if (stripe) {
                if (!allows.HasStripe())
                    return Usage(ctx, "--stripe applies only to a stored RAID type 41h or 43h");
                values.StripeSizeText = *stripe;
            }

            // Runs on the merged values, since options that are fine one by one may not fit
            // together or with what is stored.
            const RaidCheckResult check = CheckRaidValues(values);
            if (!check) {
                prompt.Message(check.message, MessageIcon::Error);
                return kExitRefused;
            }
            StoreRaidValues(values, editor.Block);
            return kExitOk;
        });
}

}  // namespace quillon::cli
