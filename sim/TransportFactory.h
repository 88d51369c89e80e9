// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/ScsiTransport.h"
#include "sim/ScenarioStore.h"
#include "sim/SimulatedTransport.h"

namespace quillon {

// What a front end asks of the way to its bridges.
struct TransportChoice {
    // Simulated bridges: "" for the built-in set, else a scenario folder. None: the system's own
    // devices.
    std::optional<std::string> simulate;
    // How long a scenario folder stays locked (a long-lived window locks it for each save only).
    sim::ScenarioLock scenarioLock = sim::ScenarioLock::ForLifetime;
    // How its lock is waited for (who hears that another command holds it).
    LockWait scenarioLockWait;
    // The system's devices: where Linux keeps them, and whether only FireWire-attached ones count.
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev";
    bool firewireOnly = false;
};

// Simulated bridges: the built-in set for an empty `scenario`, else that scenario folder.
std::unique_ptr<sim::SimulatedTransport> CreateSimulatedTransport(const std::string& scenario,
                                                                  sim::ScenarioLock hold,
                                                                  const LockWait& wait = {});

// The transport `choice` names: simulated bridges, Linux SG_IO or Windows pass-through. nullptr
// when this system has no device access of its own. A scenario folder that cannot be opened throws
// as OpenScenario does.
std::unique_ptr<ScsiTransport> CreateTransport(const TransportChoice& choice);

}  // namespace quillon
