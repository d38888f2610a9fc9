#pragma once

#include "platform/CommonDialogBackend.h"

// The common dialogs as Qt draws them on this desktop.
class QtCommonDialogs : public CommonDialogBackend {
public:
    QString chooseFile(const FileRequest& request) override;
    bool choosePrinter(QWidget* owner, QPrinter& printer) override;
    bool chooseFont(QWidget* owner, QFont& font) override;
    bool chooseColor(QWidget* owner, QColor& color) override;
};
