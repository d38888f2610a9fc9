#include "support/TestContext.h"

#include <QFile>
#include <QTest>

UserDialogs::Answer ScriptedDialogs::message(QWidget*, const QString& text, Buttons buttons, Icon icon,
                                             const QString& title)
{
    const ShownMessage shown{text, buttons, icon, title};
    messages.push_back(shown);
    if (onMessage)
        onMessage(shown);
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answers.isEmpty() ? Answer::No : answers.takeFirst();
}

QString ScriptedDialogs::input(QWidget*, const QString& prompt, const QString&, const QString&)
{
    prompts << prompt;
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const ShownMessage& m : messages)
        out << m.text;
    return out;
}

TestContext::TestContext(bool withCatalogue)
    : m_dialogs(new ScriptedDialogs), m_shell(new RecordingShell), m_end(new RecordingEnd),
      m_commonDialogs(new ScriptedCommonDialogs)
{
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    AppContext::Services services;
    services.dialogs.reset(m_dialogs);
    services.shell.reset(m_shell);
    services.programEnd.reset(m_end);
    services.commonDialogs.reset(m_commonDialogs);
    services.downloader = std::make_unique<Downloader>();
    m_context = std::make_unique<AppContext>(m_dir.path(), std::move(services));
    m_context->ProgVersion = QStringLiteral("5.0");
    m_context->FullVersion = QStringLiteral("5.0.500");
    m_context->BuildNumber = 1;
    if (withCatalogue) {
        const StoreResult created = CatalogueStore::CreateCatalogue(m_context->paths().catalogue());
        QVERIFY2(created.ok, qPrintable(created.error));
        const StoreResult opened = m_context->catalogue().open();
        QVERIFY2(opened.ok, qPrintable(opened.error));
    }
}

void TestContext::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile out(m_dir.filePath(name));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QVector<qint64> TestContext::addEntries(const QString& table, const QList<QPair<QString, QString>>& entries)
{
    QVector<qint64> ids;
    for (const auto& entry : entries) {
        const StoreResult added = m_context->catalogue().add(table, entry.first, entry.second);
        if (!added.ok)
            qWarning("add failed: %s", qPrintable(added.error));
        ids << added.id;
    }
    return ids;
}
