/*
 * Shows one file dialog at a time and turns its signals into a single callback. browse() makes the
 * dialog and a fresh token, and the signal handlers hold only a weak reference to that token.
 * close() drops the token, which silences the handlers of the old dialog.
 */
#include "runtime/platform/DialogFileChooser.h"

#include "runtime/io/Files.h"

#include <QFileDialog>
#include <QStringList>

namespace rt {

DialogFileChooser::~DialogFileChooser() { close(); }

QFileDialog* DialogFileChooser::dialog() const { return dialog_.data(); }

bool DialogFileChooser::isOpen() const { return dialog_ && dialog_->isVisible(); }

void DialogFileChooser::close() {
    token_.reset();
    if (!dialog_) return;
    QFileDialog* d = dialog_;
    // Cleared before hide(), so a close() set off by hiding finds nothing left to do.
    dialog_ = nullptr;
    d->hide();
    // Not deleted at once, because close() may run inside a signal of this dialog, whose handler
    // still has its callback to call.
    d->deleteLater();
}

void DialogFileChooser::browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled) {
    close();
    auto* d = new QFileDialog(nullptr, QString::fromUtf8(TITLE), QString::fromStdString(Files::desktopFolder()));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const auto& f : filters) names << QString::fromStdString(f.nameFilter());
    if (!names.isEmpty()) d->setNameFilters(names);

    token_ = std::make_shared<int>(0);
    std::weak_ptr<int> guard = token_;
    // Each answer first lets go of the dialog, so a callback may browse again.
    QObject::connect(d, &QFileDialog::fileSelected, d, [this, guard, chosen](const QString& file) {
        // Tested before this is used: the token is gone once the chooser is destroyed.
        if (guard.expired()) return;
        close();
        if (chosen) chosen(file.toStdString());
    });
    QObject::connect(d, &QDialog::rejected, d, [this, guard, cancelled] {
        if (guard.expired()) return;
        close();
        if (cancelled) cancelled();
    });
    dialog_ = d;
    d->open();
}

} // namespace rt
