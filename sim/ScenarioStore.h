// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/FileLock.h"
#include "common/Result.h"
#include "sim/SimulatedBridge.h"
#include "sim/SimulatedTransport.h"

namespace quillon::sim {

// One bridge as the text of its scenario file, and back. ParseBridge throws std::runtime_error
// naming `fileForErrors` and the line.
std::string FormatBridge(const SimulatedBridge& bridge);
SimulatedBridge ParseBridge(const std::string& name, const std::string& text,
                            const std::string& fileForErrors);

// Reads every bridge of a scenario folder. Throws std::runtime_error with the file and line of
// the first problem.
std::vector<SimulatedBridge> LoadScenario(const std::filesystem::path& dir);

// Writes one bridge's file in the folder, replacing the old one atomically.
void SaveBridge(const std::filesystem::path& dir, const SimulatedBridge& bridge);

// How long a transport holds its folder's lock (the file ".lock" in it). ForLifetime: a command
// that loads, changes and saves, so concurrent commands take turns and keep each other's changes.
// WhileWriting: a program that runs for long (the desktop program, the guest target) takes it
// for each save only, and never keeps commands waiting. ReadOnly: a command that only reads
// leaves no lock file behind (writers replace each file whole, so it reads old or new bytes) and
// any change it makes to a bridge fails.
enum class ScenarioLock { ForLifetime, WhileWriting, ReadOnly };

// Whether `dir` lies under /usr, where the package installs its scenarios: such a folder belongs
// to the package and is opened for reading only, whoever runs the program.
bool IsInstalledScenario(const std::filesystem::path& dir);

// A transport over the scenario in `dir` that writes every change back there. A folder that
// does not exist yet, or holds nothing, is filled with the built-in bridges. An installed
// scenario (IsInstalledScenario) opened for anything but ReadOnly throws, saying how to copy it.
// Every time the folder's lock is taken it is waited for as `wait` says; a lock that cannot be
// taken throws (when opening) or fails the save, naming the folder.
std::unique_ptr<SimulatedTransport> OpenScenario(const std::filesystem::path& dir,
                                                 Clock& clock = SystemClock::Instance(),
                                                 ScenarioLock hold = ScenarioLock::ForLifetime,
                                                 const LockWait& wait = {});

// For as long as it lives, the locks of the scenario folders this process holds for a command's
// lifetime are released: a question waiting for the user's answer keeps no other command (a
// `list` of the same folder) waiting. Resume() takes them again, before anything is written.
class ScenarioLocksReleased {
  public:
    ScenarioLocksReleased();
    ~ScenarioLocksReleased();
    ScenarioLocksReleased(const ScenarioLocksReleased&) = delete;
    ScenarioLocksReleased& operator=(const ScenarioLocksReleased&) = delete;
    // A failure, naming the folder and the reason, when another command changed a folder's bridge
    // files meanwhile (what this process loaded is then stale, and nothing may be written from it)
    // or the lock could not be taken again.
    Status Resume();

  private:
    bool resumed_ = false;
};

}  // namespace quillon::sim
