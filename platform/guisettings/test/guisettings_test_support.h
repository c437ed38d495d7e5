// What the GUI settings tests share: a per-user folder of their own and the
// probe child process.
#pragma once

#include <guisettings.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

// Points the per-user settings folder at a fresh folder while it lives.
struct USER_FOLDER
{
    QTemporaryDir dir;
    QByteArray before = qgetenv("XDG_CONFIG_HOME");

    USER_FOLDER() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~USER_FOLDER() { qputenv("XDG_CONFIG_HOME", before); }
    QString ini() const { return QString::fromStdString(cfgq_get_gui_ini_file_path()); }
};

// Runs a program with the current environment and gives its standard output.
inline QString run_child(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, arguments);
    child.waitForFinished(60000);
    if (status)
        *status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return QString::fromUtf8(child.readAllStandardOutput());
}
