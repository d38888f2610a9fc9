#pragma once

#include "platform/AppContext.h"
#include "support/ScriptedCommonDialogs.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

// What a message box showed.
struct ShownMessage {
    QString text;
    UserDialogs::Buttons buttons;
    UserDialogs::Icon icon;
    QString title;
};

// Answers message and input boxes from a script and records every text shown.
class ScriptedDialogs : public UserDialogs {
public:
    Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString input(QWidget* parent, const QString& prompt, const QString& title, const QString& initial) override;

    QVector<ShownMessage> messages;
    QStringList prompts;
    QList<Answer> answers;    // for Yes/No questions, in order; No when the script runs out
    QStringList inputAnswers; // for input boxes, in order; empty (cancel) when it runs out
    // Runs when a box is shown, e.g. to look at the state of the windows at that moment.
    std::function<void(const ShownMessage&)> onMessage;

    QStringList texts() const;
};

// Records what the program asked of the desktop.
class RecordingShell : public Shell {
public:
    void openAddress(const QString& target) override { opened << target; }
    void openFolder(const QString& folder) override { folders << folder; }
    bool startCommand(const QString& commandLine) override
    {
        commands << commandLine;
        return true;
    }
    void endProcesses(const QString& imageName) override { ended << imageName; }

    QStringList opened, folders, commands, ended;
};

// Records the end of the program instead of ending the test.
class RecordingEnd : public ProgramEnd {
public:
    void end(int exitCode) override { codes << exitCode; }
    QList<int> codes;
};

// A program folder of its own with scripted services.
class TestContext {
public:
    // An empty folder; with withCatalogue, a new empty catalogue in it, opened.
    explicit TestContext(bool withCatalogue = true);

    QString folder() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;

    AppContext& context() { return *m_context; }
    ScriptedDialogs& dialogs() { return *m_dialogs; }
    RecordingShell& shell() { return *m_shell; }
    RecordingEnd& programEnd() { return *m_end; }
    ScriptedCommonDialogs& commonDialogs() { return *m_commonDialogs; }

    // Adds entries straight to the catalogue, returning their row ids.
    QVector<qint64> addEntries(const QString& table, const QList<QPair<QString, QString>>& entries);

private:
    QTemporaryDir m_dir;
    ScriptedDialogs* m_dialogs;
    RecordingShell* m_shell;
    RecordingEnd* m_end;
    ScriptedCommonDialogs* m_commonDialogs;
    std::unique_ptr<AppContext> m_context;
};
