#pragma once

#include "runtime/platform/FileChooser.h"

#include <QPointer>

#include <memory>

class QFileDialog;

namespace rt {

// The file chooser on a window-less, non-blocking file dialog (open(), never
// exec()), titled "Open" and starting in the desktop folder.
class DialogFileChooser : public FileChooser {
public:
    DialogFileChooser() = default;
    ~DialogFileChooser() override;

    void browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled = {}) override;
    void close() override;
    bool isOpen() const override;

    // The dialog on show, or null (tests answer it).
    QFileDialog* dialog() const;

private:
    QPointer<QFileDialog> dialog_;
    std::shared_ptr<int> token_;
};

} // namespace rt
