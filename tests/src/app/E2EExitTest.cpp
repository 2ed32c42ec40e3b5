// The real executable against the demo server, typed into from outside: a
// fatal report ends it with its text and status 1, however its prompt was
// fading at that moment.
#include "DemoServerProcess.h"
#include "VncKeyboard.h"

#include "runtime/io/Files.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using reader_test::DemoServerProcess;
using reader_test::DemoServerSuite;
using reader_test::VncKeyboard;

class E2EExecutableExit : public DemoServerSuite<E2EExecutableExit> {
public:
    static DemoServerProcess::Options serverOptions() {
        DemoServerProcess::Options options;
        options.replaced = {{"private/config/publish.xml", "<publish><flow></publish>"}};
        return options;
    }

protected:
    void SetUp() override { requireServer(); }
    void TearDown() override {
        if (reader_.state() != QProcess::NotRunning) {
            reader_.kill();
            reader_.waitForFinished(5000);
        }
        if (!workFolder_.empty()) rt::Files::removeFolder(workFolder_);
    }

    // Starts the reader on the VNC platform; its own configuration folder
    // keeps the user's reader.ini out of the test.
    void startReader(quint16 vncPort) {
        const QString executable = DemoServerProcess::buildFolder() + "/bin/reader";
        if (!QFileInfo::exists(executable)) GTEST_SKIP() << "the reader is not built";
        workFolder_ = *rt::Files::createTempFolder();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", QString("vnc:size=1024x768:port=%1").arg(vncPort));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(workFolder_ + "/config"));
        env.insert("XDG_DATA_HOME", QString::fromStdString(workFolder_ + "/data"));
        reader_.setProcessEnvironment(env);
        reader_.setWorkingDirectory(QString::fromStdString(workFolder_));
        reader_.start(executable, {"--site-root", QString::fromStdString(server()->siteRoot())});
        ASSERT_TRUE(reader_.waitForStarted(5000));
    }

    QProcess reader_;
    std::string workFolder_;
};

TEST_F(E2EExecutableExit, AMalformedPublishDocumentEndsTheReaderWithItsReportAndStatus1) {
    if (IsSkipped() || HasFatalFailure()) return;
    const quint16 port = VncKeyboard::freePort();
    ASSERT_NE(port, 0);
    startReader(port);
    if (IsSkipped() || HasFatalFailure()) return;

    // Tab into the user field, then the password field; Enter signs in.
    VncKeyboard keyboard;
    ASSERT_TRUE(keyboard.connect(port)) << reader_.readAllStandardError().toStdString();
    ASSERT_TRUE(keyboard.press(VncKeyboard::TAB));
    ASSERT_TRUE(keyboard.type("demo"));
    ASSERT_TRUE(keyboard.press(VncKeyboard::TAB));
    ASSERT_TRUE(keyboard.type("demo-reader"));
    ASSERT_TRUE(keyboard.press(VncKeyboard::RETURN));

    ASSERT_TRUE(reader_.waitForFinished(60000)) << "the reader did not end";
    const std::string errors = reader_.readAllStandardError().toStdString();
    EXPECT_EQ(reader_.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(reader_.exitCode(), 1) << errors;
    EXPECT_NE(errors.find("PublishVariables initialization error. | location: Core/init | reference code: 10004\n"
                          "Program exit now."),
              std::string::npos)
        << errors;
    // A sanitizer build reports what it finds on the way out.
    EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error:"), std::string::npos) << errors;
}

} // namespace
