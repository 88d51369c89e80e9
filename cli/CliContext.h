// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "common/FileLock.h"
#include "device/CQuillonDoc.h"
#include "device/ScsiTransport.h"
#include "history/BlockHistory.h"

namespace quillon::cli {

// What every command shares: where it writes, how it reaches bridges, the scanned document.
class CliContext {
  public:
    CliContext(std::istream& in, std::ostream& out, std::ostream& err) : in(in), out(out), err(err) {}
    ~CliContext();

    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool stdinIsTerminal = false;
    bool stdoutIsTerminal = false;
    bool stderrIsTerminal = false;

    bool verbose = false;
    std::optional<std::string> simulate;  // "" for the built-in bridges, else a scenario folder
    bool simulateGiven = false;
    bool firewireOnly = false;  // scan and open FireWire-attached units only
    bool onlyReads = false;     // the command writes nothing: a scenario folder is opened unlocked
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev";

    // --expect-id of a write command: the unique id the chosen bridge must have.
    std::optional<std::string> expectId;
    // --accept-bad-checksum: a write may be built on a block that fails its own checksum.
    bool acceptBadChecksum = false;
    // The bridge was chosen by its place in the list, which shifts when a path before it fails.
    bool selectedByIndex = false;

    // Where the history of replaced blocks lives: set by tests; else a scenario folder's own
    // history/, the user's state folder for real bridges, none for the fresh built-in set.
    std::optional<std::filesystem::path> historyFolder;
    // --no-history: writes go ahead without a record, as the user asked.
    bool noHistory = false;
    // The history in use, or nullptr when there is none. A history with a Refusal() refuses every
    // write: no record, no write.
    history::BlockHistory* History();

    // Tests hand in their own transport instead of the one the options name.
    std::function<std::unique_ptr<ScsiTransport>()> transportFactory;

    // The transport the options name (with -v tracing around it); created on first use.
    // Throws std::runtime_error when it cannot be created (a bad scenario folder).
    ScsiTransport& Transport();
    // The document after its start-up scan.
    CQuillonDoc& Document();
    bool Simulated() const { return simulate.has_value(); }

    // Says once, on stderr, what the scan could not reach (refused permissions, a full list).
    void ReportScanNotes();

    // A save of `file` waits for another writer's lock on its folder with a note on stderr.
    LockWait FolderLockWait(const std::string& file);

    // Whether a signal arrived while a write to a bridge holds them (set by the write): a wait
    // inside the write before anything is sent (the history record's lock) ends on it.
    std::function<bool()> signalledDuringWrite;

  private:
    // Says on stderr, once a lock turns out to be held, what is waited for.
    std::function<void()> WaitingNote(const std::string& what);
    LockWait HistoryLockWait();

    std::unique_ptr<ScsiTransport> base_;
    std::unique_ptr<ScsiTransport> tracing_;
    std::unique_ptr<CQuillonDoc> doc_;
    std::unique_ptr<history::BlockHistory> history_;
    bool historyChosen_ = false;
    bool notesReported_ = false;
};

}  // namespace quillon::cli
