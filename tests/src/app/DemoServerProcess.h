#pragma once

// The demo content server for end-to-end tests: started on a free port with
// the sample site of the build and a data folder of its own; the paths are
// found from the test executable's folder (<build>/tests).

#include "runtime/io/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <string>

namespace reader_test {

class DemoServerProcess {
public:
    static QString buildFolder() { return QCoreApplication::applicationDirPath() + "/.."; }
    static QString executable() { return buildFolder() + "/server/content-server"; }
    static QString site() { return buildFolder() + "/site"; }
    static bool available() { return QFileInfo::exists(executable()) && QFileInfo::exists(site() + "/private/users"); }

    bool start() {
        data_ = *rt::Files::createTempFolder();
        process_.start(executable(), {"serve", "--site", site(), "--data", QString::fromStdString(data_), "--port", "0"});
        if (!process_.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < 15000) process_.waitForReadyRead(200);
        const std::string line = process_.readLine().trimmed().toStdString();
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) != 0) return false;
        siteRoot_ = line.substr(prefix.size());
        return true;
    }
    ~DemoServerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) process_.kill();
            process_.waitForFinished(2000);
        }
        if (!data_.empty()) rt::Files::removeFolder(data_);
    }

    // "http://127.0.0.1:PORT/"
    const std::string& siteRoot() const { return siteRoot_; }

    // Ends every open session, as an expiry on the server does.
    bool expireSessions() {
        QProcess tool;
        tool.start(executable(), {"expire-sessions", "--data", QString::fromStdString(data_)});
        return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

private:
    std::string data_;
    std::string siteRoot_;
    QProcess process_;
};

} // namespace reader_test
