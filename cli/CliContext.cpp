// SPDX-License-Identifier: MIT
#include "cli/CliContext.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "cli/CliText.h"
#include "common/PathText.h"
#include "device/TracingTransport.h"
#include "sim/ScenarioFolderRule.h"
#include "sim/TransportFactory.h"

namespace quillon::cli {

// Creates on demand what a command needs to reach bridges, and keeps each object for later calls.
// Document() builds on Transport(), which may wrap the base transport in a tracing one; History()
// chooses separately where replaced blocks are recorded. Results are cached, so the option fields
// must be set before the first call that reads them. Notes and waiting messages go to err, which
// leaves out to the command's own output.
CliContext::~CliContext() = default;

// Returns the tracing wrapper once it exists, otherwise the base transport, which is created on
// the first call. A transportFactory takes precedence over the simulate and device root options.
ScsiTransport& CliContext::Transport() {
    if (tracing_) return *tracing_;
    if (!base_) {
        if (transportFactory) {
            base_ = transportFactory();
        } else {
            // Asked before CreateTransport, because creating the transport may make the folder and
            // the answer would then be lost. Real devices and the built-in set ("") count as
            // existing, so neither leads to the note below.
            const bool existed = !simulate || simulate->empty() || sim::ScenarioFolderExists(*simulate);
            const sim::ScenarioLock lock =
                onlyReads ? sim::ScenarioLock::ReadOnly : sim::ScenarioLock::ForLifetime;
            TransportChoice choice{simulate, lock, {}, sysfsRoot, devRoot, firewireOnly};
            if (simulate)
                choice.scenarioLockWait.onWaiting =
                    WaitingNote("another command on scenario folder " + *simulate);
            base_ = CreateTransport(choice);
            if (!base_) throw std::runtime_error("no device access on this platform; use --simulate");
            if (!existed) {
                err << "note: scenario folder " << *simulate
                    << " did not exist; created it with the built-in bridges\n";
            }
        }
    }
    if (!verbose) return *base_;
    // The wrapper is built on a reference to *base_. base_ is declared before tracing_ in the
    // class, so it is destroyed after it; keep that order.
    tracing_ =
        std::make_unique<TracingTransport>(*base_, [this](const std::string& line) { err << line << '\n'; });
    return *tracing_;
}

CQuillonDoc& CliContext::Document() {
    if (!doc_) {
        // The document works on the transport returned here, so a verbose run traces the scan too.
        doc_ = std::make_unique<CQuillonDoc>(Transport());
        // A scan can take a few seconds when devices hang; say what is going on, then wipe the line.
        const bool tell = stderrIsTerminal && !verbose;
        if (tell) err << "Scanning for bridges..." << std::flush;
        doc_->OnNewDocument();
        // 23 is the length of "Scanning for bridges...", so the spaces cover it exactly; change
        // both together.
        if (tell) err << '\r' << std::string(23, ' ') << '\r' << std::flush;
    }
    return *doc_;
}

// The returned function holds a copy of the text but a pointer to this context, so it must not be
// called after the context is gone.
std::function<void()> CliContext::WaitingNote(const std::string& what) {
    return [this, what] { err << "waiting for " << what << "...\n" << std::flush; };
}

// Reads history_->Folder(), so history_ must be set before this is called. The stop test looks up
// signalledDuringWrite each time it runs, so a write may set that hook after the history was
// opened.
LockWait CliContext::HistoryLockWait() {
    LockWait wait;
    wait.onWaiting =
        WaitingNote("another Quillon program recording in the history " + PathText(history_->Folder()));
    // Ctrl-C while a write waits to record: nothing has been sent yet, so the write stops there.
    wait.stop = [this] { return signalledDuringWrite && signalledDuringWrite(); };
    return wait;
}

LockWait CliContext::FolderLockWait(const std::string& file) {
    LockWait wait;
    wait.onWaiting = WaitingNote("another program saving beside " + file);
    return wait;
}

// historyChosen_ tells "not decided yet" from "decided on none", since history_ is null in both
// cases. noHistory wins over historyFolder, and that over the location derived from simulate.
history::BlockHistory* CliContext::History() {
    if (!historyChosen_) {
        historyChosen_ = true;
        if (noHistory) return nullptr;
        if (historyFolder) {
            history_ = std::make_unique<history::BlockHistory>(*historyFolder);
            history_->SetLockWait(HistoryLockWait());
        } else if (transportFactory) {
            // A test's own bridges: nothing to undo later.
        } else if (std::optional<history::HistoryLocation> where =
                       history::FrontEndHistoryLocation(simulate)) {
            for (const std::string& note : where->notes) err << "note: " << note << '\n';
            // The notes are printed and the refusal is extended before the location is moved into
            // the history on the next line.
            if (!where->Usable()) where->refusal += "; --no-history writes without keeping it";
            history_ = std::make_unique<history::BlockHistory>(std::move(*where));
            history_->SetLockWait(HistoryLockWait());
        }
    }
    return history_.get();
}

void CliContext::ReportScanNotes() {
    // Without a document this returns before setting the flag, so a call made ahead of the scan
    // does not use up the one report.
    if (notesReported_ || !doc_) return;
    notesReported_ = true;
    const ScanReport& r = doc_->LastScan();
    if (r.pathsRefused > 0) {
        err << "note: " << r.pathsRefused << " device path" << (r.pathsRefused == 1 ? " was" : "s were")
#ifdef _WIN32
            << " refused for lack of permission; run quillon-cli from an elevated prompt "
               "(Run as administrator)\n";
#else
            << " refused for lack of permission; run as root, or give your user write access to the "
               "SCSI generic nodes (see docs/linux-devices.md)\n";
#endif
    }
    // Such a path may be a bridge missing from the list; the ones after it moved up.
    for (const auto& u : r.unidentified) {
        err << "note: " << Printable(u.path) << " could not be identified (" << Printable(u.reason)
            << "); a bridge there is missing from the list\n";
    }
    if (r.passThroughNodesMissing) {
        err << "note: no SCSI generic nodes (/dev/sg*) exist: the sg driver is not loaded, and without it "
               "only root can write to a bridge; load it with \"sudo modprobe sg\" (see "
               "docs/linux-devices.md)\n";
    }
    if (r.bridgesIgnored > 0) {
        err << "note: more than " << CQuillonDoc::kMaxDevices << " bridges found; " << r.bridgesIgnored
            << " not listed\n";
    }
}

}  // namespace quillon::cli
