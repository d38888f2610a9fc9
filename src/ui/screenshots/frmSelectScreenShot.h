#pragma once

#include <QWidget>

class AppContext;
class QLabel;
class QListWidget;
class ScreenshotStore;
class VistaButton;

// The manager: the pictures of the entry ItemName, from which the user opens one in the viewer or
// deletes one.
class frmSelectScreenShot : public QWidget {
    Q_OBJECT
public:
    frmSelectScreenShot(AppContext& context, ScreenshotStore& store, QWidget* owner, const QString& ItemName);

    // Loads the manager and shows it modally over owner; nullptr when it closed at once (a single
    // picture, whose path then goes to single, for the caller to show).
    static frmSelectScreenShot* open(AppContext& context, ScreenshotStore& store, QWidget* owner,
                                     const QString& ItemName, QString* single = nullptr);

    // The load step; false when the manager closes at once.
    bool Form_Load();
    void VistaButton1_Click();
    void VistaButton2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1;
    QListWidget* File1;
    VistaButton* VistaButton1;
    VistaButton* VistaButton2;

    void refreshList();
    // The selected row of File1, -1 when none.
    int selectedRow() const;

    AppContext& m_context;
    ScreenshotStore& m_store;
    QString ItemName;
    QString m_single; // the one picture, when the manager closes at once
};
