// SPDX-License-Identifier: MIT
#include "sim/TransportFactory.h"

#include "common/PathText.h"
#include "sim/BuiltinScenario.h"
#ifdef __linux__
#include "device/linux/LinuxScsiTransport.h"
#endif
#ifdef _WIN32
#include "device/windows/WindowsScsiTransport.h"
#endif

namespace quillon {

// Picks where SCSI commands go: to simulated bridges, built in or loaded from a scenario folder,
// or to the transport of the platform this was compiled for.
std::unique_ptr<sim::SimulatedTransport> CreateSimulatedTransport(const std::string& scenario,
                                                                  sim::ScenarioLock hold,
                                                                  const LockWait& wait) {
    // The built-in set has no folder to lock, so `hold` and `wait` play no part here.
    if (scenario.empty()) return std::make_unique<sim::SimulatedTransport>(sim::BuiltinBridges());
    return sim::OpenScenario(PathFromText(scenario), SystemClock::Instance(), hold, wait);
}

std::unique_ptr<ScsiTransport> CreateTransport(const TransportChoice& choice) {
    // Tests whether a value is present, not what it holds: an empty string still selects
    // simulation and yields the built-in set.
    if (choice.simulate)
        return CreateSimulatedTransport(*choice.simulate, choice.scenarioLock, choice.scenarioLockWait);
#ifdef __linux__
    return std::make_unique<LinuxScsiTransport>(
        LinuxScsiTransport::Options{choice.sysfsRoot, choice.devRoot, choice.firewireOnly});
#elif defined(_WIN32)
    return std::make_unique<WindowsScsiTransport>(WindowsScsiTransport::Options{choice.firewireOnly});
#else
    return nullptr;
#endif
}

}  // namespace quillon
