#include "sim/ScenarioStore.h"

#include <stdexcept>

#include "sim/BuiltinScenario.h"

namespace quillon::sim {

std::vector<SimulatedBridge> LoadScenario(const std::filesystem::path& dir) {
    throw std::runtime_error("scenario folders are not supported yet: " + dir.string());
}

void SaveBridge(const std::filesystem::path&, const SimulatedBridge&) {}

std::unique_ptr<SimulatedTransport> OpenScenario(const std::filesystem::path& dir, Clock& clock) {
    return std::make_unique<SimulatedTransport>(LoadScenario(dir), clock);
}

}  // namespace quillon::sim
