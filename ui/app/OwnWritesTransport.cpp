// SPDX-License-Identifier: MIT
#include "ui/app/OwnWritesTransport.h"

namespace quillon::ui {

namespace {

constexpr std::uint8_t kWriteBuffer = 0x3B;

}  // namespace

// The inner transport is handed on before its owner moves in: the object itself stays where it is.
OwnWritesTransport::OwnWritesTransport(std::unique_ptr<ScsiTransport> inner, ScenarioFolderEvents& events)
    : ForwardingTransport(*inner), owned_(std::move(inner)), events_(events) {}

int OwnWritesTransport::Execute(ScsiHandle handle, ScsiRequest& request) {
    if (request.cdb[0] != kWriteBuffer) return ForwardingTransport::Execute(handle, request);
    const OwnWriteScope own(&events_);
    return ForwardingTransport::Execute(handle, request);
}

}  // namespace quillon::ui
