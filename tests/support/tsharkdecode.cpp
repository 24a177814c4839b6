/*
 * Runs tshark over a capture with a Lua dissector loaded and returns the requested fields as rows,
 * each split on tabs into a list. The process gets HOME and XDG_CONFIG_HOME set to a temporary
 * folder, which is removed when the call returns.
 */
#include "tsharkdecode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

QString TsharkDecode::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("tshark"));
}

QList<QStringList> TsharkDecode::fields(
    const QString& capture, const QString& dissector, const QStringList& fields, QString* error)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        *error = QStringLiteral("no temporary folder for tshark's profile");
        return {};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QStringList arguments {
        "-n", "-r", capture, "-X", QStringLiteral("lua_script:") + dissector, "-T", "fields", "-E", "separator=/t"};
    for (const QString& field : fields)
        arguments << QStringLiteral("-e") << field;
    QProcess tshark;
    tshark.setProcessEnvironment(environment);
    tshark.start(program(), arguments);
    // A 60 s timeout, a crash or a nonzero exit code each give an empty list, with tshark's
    // standard error placed in error.
    if (!tshark.waitForFinished(60000) || tshark.exitStatus() != QProcess::NormalExit || tshark.exitCode() != 0) {
        tshark.kill();
        *error = QStringLiteral("tshark failed: ") + QString::fromLocal8Bit(tshark.readAllStandardError());
        return {};
    }
    QList<QStringList> rows;
    const QString output = QString::fromUtf8(tshark.readAllStandardOutput());
    // Empty lines are skipped, so output with no frames yields no rows rather than one empty row.
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}
