// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/dialogs/qt/RenderEditingDialogs.h"

namespace quillon::ui {
namespace {

// A transport on which no device can be opened, so a BridgeDevice built on it has no way to read a
// configuration.
class NoTransport final : public ScsiTransport {
  public:
    ScsiHandle Open(const std::string&, OpenFailure*) override { return kInvalidScsiHandle; }
    int Execute(ScsiHandle, ScsiRequest&) override { return 0; }
    void Close(ScsiHandle) override {}
};

// Set QUILLON_RENDER_DIR to keep the pictures for a look at them.
TEST(RenderEditingDialogsTest, DrawsTheThreeDialogsAtTheirTemplateSizes) {
    QTemporaryDir temp;
    const QString keep = qEnvironmentVariable("QUILLON_RENDER_DIR");
    // Without the variable the pictures go to the temporary folder, which is deleted when the test
    // ends.
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    ASSERT_TRUE(RenderEditingDialogs(dir.toStdString()));

    const struct {
        const char* file;
        QSize client;
    } pictures[] = {
        {"config-editor.png", CConfigEditor().size()},
        {"advanced-options.png", CAdvancedEditor().size()},
        {"raid-config.png", CRAIDEditor().size()},
    };
    for (const auto& p : pictures) {
        const QImage image(dir + "/" + p.file);
        ASSERT_FALSE(image.isNull()) << p.file;
        // One pixel on each side makes 2. The height is only required to exceed the client area,
        // so what is drawn around it may vary.
        EXPECT_EQ(image.width(), p.client.width() + 2) << p.file;  // a one-pixel frame
        EXPECT_GT(image.height(), p.client.height()) << p.file;
    }
}

TEST(RenderEditingDialogsTest, ABridgeWithoutAValidConfigurationIsNotDrawn) {
    QTemporaryDir dir;
    NoTransport transport;
    // The bridge is never attached or scanned, so it has no valid configuration and the call must
    // return false.
    BridgeDevice bridge(transport);
    EXPECT_FALSE(RenderEditingDialogs(bridge, dir.path().toStdString()));
}

}  // namespace
}  // namespace quillon::ui
