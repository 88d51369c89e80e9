// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/toolkit/SampleTemplate.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/ProgressControl.h"
#include "ui/toolkit/UpDownControl.h"
#include "ui/toolkit/qt/WidgetRenderer.h"

namespace quillon::ui {
namespace {

// Set QUILLON_RENDER_DIR to keep the picture of the sample dialog for a look at it.
TEST(WidgetRendererTest, DrawsAWindowWithItsCaptionIntoAPng) {
    // Holds the icon and, unless a folder to keep is set, the picture too; both go when the test
    // ends.
    QTemporaryDir dir;
    const QString icon = dir.path() + "/icon.svg";
    QFile svg(icon);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">)"
              R"(<circle cx="16" cy="16" r="14" fill="#a01818"/></svg>)");
    // Closing flushes the drawing to disk before the dialog loads it by path.
    svg.close();
    DialogTemplate tmpl = testing::SampleTemplate();
    for (ControlTemplate& c : tmpl.controls) {
        if (c.kind == ControlKind::Icon) c.text = icon.toStdString();
    }
    // The icon's path has to be in the template by now, because the controls are made from it
    // here.
    Dialog dlg(tmpl);
    dlg.UpDown(1003)->SetRange(1, 4);
    dlg.UpDown(1003)->SetPos(2);
    dlg.SetText(1004, "32768");
    dlg.SetSelection(1001, 1);
    dlg.SetCheck(1005, true);
    dlg.SetRadioIndex(1006, 1);
    dlg.SetRadioIndex(1008, 0);
    dlg.Progress(1010)->SetPos(40);

    const QString keep = qEnvironmentVariable("QUILLON_RENDER_DIR");
    const QString path = (keep.isEmpty() ? dir.path() : keep) + "/sample-dialog.png";
    ASSERT_TRUE(SaveWidgetPng(dlg, path));

    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // One pixel of frame on the left and one on the right.
    EXPECT_EQ(image.width(), dlg.width() + 2);
    EXPECT_GT(image.height(), dlg.height() + 10);  // the caption bar sits on top
    // The icon is drawn at its place, 32 pixels square.
    const QPoint iconCentre =
        dlg.Controls()[19]->geometry().center() + QPoint(1, image.height() - dlg.height() - 1);
    // The point is shifted by the left frame pixel and by what lies above the dialog, which is the
    // extra height less one bottom pixel: 30 extra rows would shift it by 29. The centre is far
    // from the circle's edge, so no blended colour gets in.
    EXPECT_EQ(QColor(image.pixel(iconCentre)), QColor("#a01818"));
}

TEST(WidgetRendererTest, AChildWidgetIsDrawnWithoutAFrame) {
    Dialog dlg(testing::SampleTemplate());
    const QImage image = RenderWidget(*dlg.Control(1));
    // Compared in device-independent pixels, so a scaled display gives the same size.
    EXPECT_EQ(image.deviceIndependentSize().toSize(), dlg.Control(1)->size());
}

}  // namespace
}  // namespace quillon::ui
