// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "guest/tcmu/EmulatedLun.h"

namespace quillon::guest {

// Where the kernel put a LUN once it attached it.
struct AttachedLun {
    std::string scsiAddress;  // H:C:T:L
    std::string node;         // sdb, sr0, st0
    std::string generic;      // sg1
};

// The kernel's SCSI target, set up through configfs: one target_core_user backstore per LUN, all
// exported as LUNs of one tcm_loop target, so they appear as local SCSI devices. Everything made
// is removed again by TearDown (or the destructor), LUNs first: a backstore whose LUN is still
// linked when its handler is gone leaves the kernel waiting.
class LoopbackTarget {
  public:
    LoopbackTarget(std::string configfsRoot, std::string sysfsRoot, unsigned hbaNumber = 7);
    ~LoopbackTarget();
    LoopbackTarget(const LoopbackTarget&) = delete;
    LoopbackTarget& operator=(const LoopbackTarget&) = delete;

    // Creates and enables a backstore named `name`; `commandTimeoutSeconds` bounds how long the
    // kernel waits for us on one command. Gives the prefix of the uio device's name.
    bool AddBackstore(const std::string& name, const std::string& config, unsigned commandTimeoutSeconds,
                      std::string* uioNamePrefix, std::string* error);

    // Creates the loopback target and its initiator nexus (the SCSI host appears).
    bool CreateTarget(std::string* error);

    // Exports a backstore as the next LUN and waits until the kernel has attached its generic
    // node and the driver `kind` needs. The handler must already be answering.
    std::optional<AttachedLun> Link(const std::string& backstore, LunKind kind,
                                    std::chrono::milliseconds wait, std::string* error);

    // Unlinks every LUN and removes the target (the SCSI devices go away).
    void RemoveTarget();
    // Removes the backstores; their uio devices must be closed first.
    void RemoveBackstores();

  private:
    std::string Core() const;
    std::string Tpg() const;

    std::string configfs_;
    std::string sysfs_;
    unsigned hba_;
    std::string wwn_;
    bool hbaMade_ = false;
    bool targetMade_ = false;
    bool nexusMade_ = false;
    std::vector<std::string> backstores_;
    std::vector<std::string> lunDirs_;
    std::vector<std::string> links_;
};

}  // namespace quillon::guest
