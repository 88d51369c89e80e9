// SPDX-License-Identifier: MIT
// main() for every test program that needs Qt widgets. Link the OBJECT library quillon_qt_test_main
// into the test (quillon_add_test(... LIBS quillon_qt_test_main ...)): its main replaces gtest_main's.
//
// It makes the offscreen platform the default (no display needed; DejaVu is the only font family to
// count on) and creates the one QApplication. It also puts in place prompt, file chooser and modal
// runner doubles that fail the running test when used: a test that forgot its own
// ui::ScopedServices then fails at once instead of waiting forever on a message box.

#include <gtest/gtest.h>

#include <QApplication>
#include <optional>
#include <string>

#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"

namespace {

using namespace quillon;

class UnexpectedUi final : public UserPrompt, public ui::FileChooser, public ui::ModalRunner {
  public:
    void Message(const std::string& text, MessageIcon) override {
        ADD_FAILURE() << "unexpected message: " << text;
    }
    bool Confirm(const std::string& text) override {
        ADD_FAILURE() << "unexpected question: " << text;
        return false;
    }
    std::optional<std::string> ChooseOpen(const std::string& filter, QWidget*) override {
        ADD_FAILURE() << "unexpected Open dialog: " << filter;
        return std::nullopt;
    }
    std::optional<std::string> ChooseSave(const std::string& filter, QWidget*) override {
        ADD_FAILURE() << "unexpected Save As dialog: " << filter;
        return std::nullopt;
    }
    int RunModal(ui::Dialog& dialog) override {
        ADD_FAILURE() << "unexpected modal dialog " << dialog.TemplateId();
        return -1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    UnexpectedUi unexpected;
    ui::ScopedServices services(&unexpected, &unexpected, &unexpected);
    return RUN_ALL_TESTS();
}
