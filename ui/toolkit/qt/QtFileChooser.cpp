// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/QtFileChooser.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace quillon::ui {

// Lets the user pick a file name through Qt's dialog. ChooseOpen and ChooseSave differ only in the
// mode they hand to Run, which executes what BuildDialog prepares with the filter translated by
// QtFileFilter. Cancelling yields nullopt rather than an empty name.
QString QtFileFilter(const std::string& windowsFilter) {
    const QStringList parts = QString::fromStdString(windowsFilter).split(u'|');
    QStringList filters;
    // Names and patterns alternate, so i moves by two; a last piece without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        if (name.isEmpty()) break;  // "||" ends the list
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        filters << (name.endsWith(u')') && name.contains(u'(') ? name : name + " (" + patterns + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> QtFileChooser::BuildDialog(Mode mode, const std::string& filter,
                                                        QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Qt's own dialog everywhere: the desktops' dialogs will not take a file that does not exist
    // for opening.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile also applies when opening, so a name with no file behind it is accepted; callers
    // must handle a missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QtFileFilter(filter));
    dialog->setDefaultSuffix(QString());
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    return dialog;
}

std::optional<std::string> QtFileChooser::Run(Mode mode, const std::string& filter, QWidget* parent) {
    auto dialog = BuildDialog(mode, filter, parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    // encodeName gives the bytes the file system uses, which need not be the UTF-8 that
    // QString::toStdString would produce.
    return QFile::encodeName(dialog->selectedFiles().first()).toStdString();
}

std::optional<std::string> QtFileChooser::ChooseOpen(const std::string& filter, QWidget* parent) {
    return Run(Mode::Open, filter, parent);
}

std::optional<std::string> QtFileChooser::ChooseSave(const std::string& filter, QWidget* parent) {
    return Run(Mode::Save, filter, parent);
}

}  // namespace quillon::ui
