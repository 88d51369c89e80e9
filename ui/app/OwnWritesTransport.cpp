// SPDX-License-Identifier: MIT
#include "ui/app/OwnWritesTransport.h"

namespace quillon::ui {

namespace {

constexpr std::uint8_t kWriteBuffer = 0x3B;

}  // namespace

OwnWritesTransport::OwnWritesTransport(std::unique_ptr<ScsiTransport> inner, ScenarioFolderEvents& events)
    : inner_(std::move(inner)), events_(events) {}

ScsiHandle OwnWritesTransport::Open(const std::string& path, OpenFailure* why) {
    return inner_->Open(path, why);
}

int OwnWritesTransport::Execute(ScsiHandle handle, ScsiRequest& request) {
    if (request.cdb[0] != kWriteBuffer) return inner_->Execute(handle, request);
    const OwnWriteScope own(&events_);
    return inner_->Execute(handle, request);
}

void OwnWritesTransport::Close(ScsiHandle handle) {
    inner_->Close(handle);
}

PathInfo OwnWritesTransport::DescribePath(const std::string& path) const {
    return inner_->DescribePath(path);
}

std::string OwnWritesTransport::HandleIdentity(ScsiHandle handle) const {
    return inner_->HandleIdentity(handle);
}

std::string OwnWritesTransport::BridgeLockFolder() const {
    return inner_->BridgeLockFolder();
}

std::string OwnWritesTransport::OpenFailureDetail() const {
    return inner_->OpenFailureDetail();
}

bool OwnWritesTransport::PassThroughNodesExist() const {
    return inner_->PassThroughNodesExist();
}

std::vector<std::string> OwnWritesTransport::ScanPaths() const {
    return inner_->ScanPaths();
}

}  // namespace quillon::ui
